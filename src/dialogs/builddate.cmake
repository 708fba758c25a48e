cmake_policy(VERSION 3.18)
# Writes the date of this build, in the compiler's __DATE__ form ("Feb  6 2020"), into OUTPUT.
# Runs at every build; the file only changes when the date does, so the same day recompiles nothing.
# A release is built with SOURCE_DATE_EPOCH, its last commit's time: then the date is that one's,
# in UTC, the same wherever and whenever it is built.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(zone UTC)
endif()
string(TIMESTAMP month "%m" ${zone})
string(TIMESTAMP day "%d" ${zone})
string(TIMESTAMP year "%Y" ${zone})
set(names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
math(EXPR index "${month} - 1")
list(GET names ${index} name)
math(EXPR day "${day}")
if(day LESS 10)
    set(day " ${day}")
endif()
set(PLUMBO_BUILD_DATE "${name} ${day} ${year}")
file(CONFIGURE OUTPUT "${OUTPUT}"
    CONTENT "extern const char plumboBuildDate[];\nconst char plumboBuildDate[] = \"@PLUMBO_BUILD_DATE@\";\n"
    @ONLY)
