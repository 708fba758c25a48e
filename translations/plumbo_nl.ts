<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="nl">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>De ontwikkelaars van Plumbo · gemaakt met Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Zelfmijdende wandelingen op een kubisch rooster</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>“Wensen, hopen en dromen zonder actieplan is niets meer dan een luchtkasteel!”</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anoniem)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Instellingen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Voorbeeld</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Buizen die groeien zoals de instellingen hieronder bepalen</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Buizen:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>&amp;Knooppunten tonen</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>Model &amp;draaien</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>&amp;Rechthoekige buizen</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Aanbevolen muziek ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Info...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Uw instellingen konden niet worden opgeslagen in %1:
%2.

Verplaats %3 naar een map waarin u mag schrijven en kies uw instellingen daarna opnieuw.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Vandaag gebouwd, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Gisteren gebouwd, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Gebouwd op %1, %n dag geleden</numerusform>
            <numerusform>Gebouwd op %1, %n dagen geleden</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Draait op </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> met %n thread.</numerusform>
            <numerusform> met %n threads.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd d MMMM yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>Het grafische stuurprogramma van deze computer kan de buizen niet tekenen.</translation>
    </message>
</context>
</TS>
