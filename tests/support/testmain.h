#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// The test runner's two wishes, from the environment, so that a test is run again as ctest runs
// it (its display, its environment, its time-out): PLUMBO_TEST_ONLY, the cases to run
// ("function:row" a line), and PLUMBO_TEST_RESULTS, a folder for the test's own report
// (<name>.txt, beside the waits' account), also printed as ever.
inline int runTests(int argc, char *argv[], int (*qtMain)(int, char **))
{
    QList<QByteArray> arguments { argv[0] };
    // Wishes for this process alone: a test that runs itself again names its own cases, and its
    // report would overwrite this one's.
    const QByteArray only = qgetenv("PLUMBO_TEST_ONLY");
    qunsetenv("PLUMBO_TEST_ONLY");
    const bool reported = qEnvironmentVariableIsSet("PLUMBO_TEST_REPORTED");
    qputenv("PLUMBO_TEST_REPORTED", "1");
    if (only.isEmpty()) {
        for (int i = 1; i < argc; ++i)
            arguments << argv[i];
    } else {
        for (const QByteArray &testCase : only.split('\n'))
            if (!testCase.isEmpty())
                arguments << testCase;
    }
    const QByteArray results = qgetenv("PLUMBO_TEST_RESULTS");
    const QByteArray name = qgetenv("PLUMBO_TEST_NAME");
    if (!results.isEmpty() && !name.isEmpty() && !reported)
        arguments << "-o" << results + "/" + name + ".txt,txt"
                  << "-o"
                  << "-,txt";
    std::vector<char *> pointers;
    for (QByteArray &argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return qtMain(int(arguments.size()), pointers.data());
}

// QTEST_MAIN and its kin, given the arguments above: PLUMBO_TEST(QTEST_MAIN, TestDialogs).
#define PLUMBO_TEST(kind, TestObject)                                                              \
    namespace PlumboTestMain {                                                                     \
        kind(TestObject)                                                                           \
    }                                                                                              \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        return runTests(argc, argv, PlumboTestMain::main);                                         \
    }
