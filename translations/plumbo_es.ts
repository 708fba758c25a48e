<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>QtAbout</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Plumbo developers · made with Qt</source>
        <translation>Los desarrolladores de Plumbo · hecho con Qt</translation>
    </message>
    <message>
        <source>Self-avoiding walks on a cubic lattice</source>
        <translation>Caminos autoevitantes en una red cúbica</translation>
    </message>
    <message>
        <source>&quot;Wishing, hoping, and dreaming without an action plan - is nothing more than a pipe dream!&quot;</source>
        <translation>«¡Desear, esperar y soñar sin un plan de acción no es más que una quimera!»</translation>
    </message>
    <message>
        <source>(Anonymous)</source>
        <translation>(Anónimo)</translation>
    </message>
</context>
<context>
    <name>QtSettings</name>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Pipes growing as the settings below make them</source>
        <translation>Tuberías que crecen según la configuración de abajo</translation>
    </message>
    <message>
        <source>&amp;Pipe:</source>
        <translation>&amp;Tuberías:</translation>
    </message>
    <message>
        <source>Show &amp;nodes</source>
        <translation>Mostrar &amp;nodos</translation>
    </message>
    <message>
        <source>&amp;Rotate model</source>
        <translation>&amp;Girar el modelo</translation>
    </message>
    <message>
        <source>Re&amp;ctangular pipes</source>
        <translation>Tuberías &amp;rectangulares</translation>
    </message>
    <message>
        <source>♩ ♪ Recommended tune ♫ ♬</source>
        <translation>♩ ♪ Melodía recomendada ♫ ♬</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;Acerca de...</translation>
    </message>
    <message>
        <source>Your settings could not be saved in %1:
%2.

Move %3 to a folder you can write to, then choose your settings again.</source>
        <translation>No se pudo guardar su configuración en %1:
%2.

Mueva %3 a una carpeta en la que pueda escribir y vuelva a elegir su configuración.</translation>
    </message>
    <message>
        <source>Built today, %1</source>
        <translation>Compilado hoy, %1</translation>
    </message>
    <message>
        <source>Built yesterday, %1</source>
        <translation>Compilado ayer, %1</translation>
    </message>
    <message numerus="yes">
        <source>Built on %1, %n days ago</source>
        <translation>
            <numerusform>Compilado el %1, hace %n día</numerusform>
            <numerusform>Compilado el %1, hace %n días</numerusform>
        </translation>
    </message>
    <message>
        <source>Running on </source>
        <translation>Ejecutándose en </translation>
    </message>
    <message numerus="yes">
        <source> using %n threads.</source>
        <translation>
            <numerusform> con %n hilo.</numerusform>
            <numerusform> con %n hilos.</numerusform>
        </translation>
    </message>
    <message>
        <source>dddd, d MMMM yyyy</source>
        <comment>date of the build, as QDate::toString writes it</comment>
        <translation>dddd, d &apos;de&apos; MMMM &apos;de&apos; yyyy</translation>
    </message>
    <message>
        <source>This computer&apos;s graphics driver cannot draw the pipes.</source>
        <translation>El controlador gráfico de este equipo no puede dibujar las tuberías.</translation>
    </message>
</context>
</TS>
