<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Twórcy Plumbo · zrobione w Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Błądzenia samounikające na sieci sześciennej</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>„Pragnienia, nadzieje i marzenia bez planu działania to tylko mrzonka!”</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anonim)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Podgląd</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Rury rosnące zgodnie z ustawieniami poniżej</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Rury:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>Pokaż &amp;węzły</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>&amp;Obracaj model</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>Rury &amp;prostokątne</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Polecany utwór ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>O pro&amp;gramie...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Nie udało się zapisać ustawień w %1:
%2.

Przenieś %3 do folderu, w którym możesz zapisywać, a następnie ponownie wybierz ustawienia.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Zbudowano dzisiaj, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Zbudowano wczoraj, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Zbudowano %1, %n dzień temu</numerusform>
            <numerusform>Zbudowano %1, %n dni temu</numerusform>
            <numerusform>Zbudowano %1, %n dni temu</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Działa w systemie </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> z %n wątkiem.</numerusform>
            <numerusform> z %n wątkami.</numerusform>
            <numerusform> z %n wątkami.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd, d MMMM yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>Sterownik grafiki tego komputera nie potrafi narysować rur.</translation>
    </message>
</context>
</TS>
