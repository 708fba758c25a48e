<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Die Plumbo-Entwickler · erstellt mit Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Selbstvermeidende Pfade auf einem kubischen Gitter</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>„Wünschen, hoffen und träumen ohne einen Plan zum Handeln – das ist nichts weiter als ein Luftschloss!“</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anonym)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Rohre, die so wachsen, wie die Einstellungen darunter es vorgeben</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Rohre:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>&amp;Knoten zeigen</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>Modell &amp;drehen</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>Rech&amp;teckige Rohre</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Musikempfehlung ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Info...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Ihre Einstellungen konnten nicht in %1 gespeichert werden:
%2.

Verschieben Sie %3 in einen Ordner, in den Sie schreiben dürfen, und wählen Sie Ihre Einstellungen dann erneut.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Heute erstellt, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Gestern erstellt, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Erstellt am %1, vor %n Tag</numerusform>
            <numerusform>Erstellt am %1, vor %n Tagen</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Läuft unter </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> mit %n Thread.</numerusform>
            <numerusform> mit %n Threads.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd, d. MMMM yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>Der Grafiktreiber dieses Computers kann die Rohre nicht zeichnen.</translation>
    </message>
</context>
</TS>
