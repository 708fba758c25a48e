<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Les développeurs de Plumbo · fait avec Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Marches auto-évitantes sur un réseau cubique</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>«&#xa0;Souhaiter, espérer et rêver sans plan d’action, ce n’est qu’un château en Espagne&#xa0;!&#xa0;»</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anonyme)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Des tuyaux qui poussent selon les paramètres ci-dessous</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Tuyaux&#xa0;:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>Afficher les &amp;nœuds</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>&amp;Faire tourner le modèle</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>Tuyaux &amp;rectangulaires</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Morceau recommandé ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>À &amp;propos...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>Vos paramètres n’ont pas pu être enregistrés dans %1&#xa0;:
%2.

Déplacez %3 dans un dossier où vous pouvez écrire, puis choisissez de nouveau vos paramètres.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Compilé aujourd’hui, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Compilé hier, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Compilé le %1, il y a %n jour</numerusform>
            <numerusform>Compilé le %1, il y a %n jours</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Exécuté sous </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> avec %n thread.</numerusform>
            <numerusform> avec %n threads.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd d MMMM yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>Le pilote graphique de cet ordinateur ne peut pas dessiner les tuyaux.</translation>
    </message>
</context>
</TS>
