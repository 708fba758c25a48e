<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Gli sviluppatori di Plumbo · realizzato con Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Cammini autoevitanti su un reticolo cubico</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>«Desiderare, sperare e sognare senza un piano d’azione non è altro che un castello in aria!»</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anonimo)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Tubi che crescono secondo le impostazioni qui sotto</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Tubi:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>Mostra &amp;nodi</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>&amp;Ruota il modello</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>Tubi r&amp;ettangolari</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Brano consigliato ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Informazioni...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Impossibile salvare le impostazioni in %1:
%2.

Sposta %3 in una cartella in cui puoi scrivere, poi scegli di nuovo le impostazioni.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Compilato oggi, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Compilato ieri, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Compilato il %1, %n giorno fa</numerusform>
            <numerusform>Compilato il %1, %n giorni fa</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>In esecuzione su </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> con %n thread.</numerusform>
            <numerusform> con %n thread.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd d MMMM yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>Il driver grafico di questo computer non può disegnare i tubi.</translation>
    </message>
</context>
</TS>
