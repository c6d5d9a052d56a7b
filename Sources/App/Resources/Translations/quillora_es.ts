<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AddPhotoCell</name>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Añadir fotos</translation>
    </message>
</context>
<context>
    <name>AddPhotoView</name>
    <message>
        <source>Add photos (%1/%2)</source>
        <translation>Añadir fotos (%1/%2)</translation>
    </message>
</context>
<context>
    <name>BaseViewController</name>
    <message>
        <source>Yes</source>
        <translation>Sí</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Aviso</translation>
    </message>
</context>
<context>
    <name>CaptionServiceSettings</name>
    <message>
        <source>Enter an address starting with http:// or https://</source>
        <translation>Introduce una dirección que empiece por http:// o https://</translation>
    </message>
    <message>
        <source>The address has no server name</source>
        <translation>La dirección no tiene nombre de servidor</translation>
    </message>
    <message>
        <source>Enter the service&apos;s address first: a key is kept for one address.</source>
        <translation>Introduce primero la dirección del servicio: cada clave se guarda para una dirección.</translation>
    </message>
</context>
<context>
    <name>CaptionServiceView</name>
    <message>
        <source>Caption service</source>
        <translation>Servicio de textos</translation>
    </message>
    <message>
        <source> Any OpenAI-compatible chat service that reads images will do, on the web or on this computer.</source>
        <translation> Sirve cualquier servicio de chat compatible con OpenAI que lea imágenes, en la web o en este ordenador.</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>Punto de acceso</translation>
    </message>
    <message>
        <source>Plain http: your key and photos would travel unencrypted to this server.</source>
        <translation>http sin cifrar: tu clave y tus fotos llegarían sin cifrar a este servidor.</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>The configured model</source>
        <translation>El modelo configurado</translation>
    </message>
    <message>
        <source>Loading models…</source>
        <translation>Cargando modelos…</translation>
    </message>
    <message>
        <source>Load models</source>
        <translation>Cargar modelos</translation>
    </message>
    <message>
        <source>Use model %1</source>
        <translation>Usar el modelo %1</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>Clave de API</translation>
    </message>
    <message>
        <source>Hide the key</source>
        <translation>Ocultar la clave</translation>
    </message>
    <message>
        <source>Show the key</source>
        <translation>Mostrar la clave</translation>
    </message>
    <message>
        <source>Keep key</source>
        <translation>Conservar clave</translation>
    </message>
    <message>
        <source>Clear key</source>
        <translation>Borrar clave</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Probando…</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Probar conexión</translation>
    </message>
    <message>
        <source>Use the app&apos;s service</source>
        <translation>Usar el servicio de la app</translation>
    </message>
</context>
<context>
    <name>CaptionServiceViewController</name>
    <message>
        <source>The key is kept in your desktop&apos;s keyring.</source>
        <translation>La clave se guarda en el llavero de tu escritorio.</translation>
    </message>
    <message>
        <source>No keyring answered: the key is kept in a file only you can read.</source>
        <translation>Ningún llavero respondió: la clave se guarda en un archivo que solo tú puedes leer.</translation>
    </message>
    <message>
        <source>Leave empty for a local service without a key.</source>
        <translation>Déjalo vacío para un servicio local sin clave.</translation>
    </message>
    <message>
        <source>The key was entered for %1. Keep it for %2?</source>
        <translation>La clave se introdujo para %1. ¿Conservarla para %2?</translation>
    </message>
    <message>
        <source>Captions are written by your own service: no daily limit, no network time needed.</source>
        <translation>Los textos los escribe tu propio servicio: sin límite diario ni hora de red.</translation>
    </message>
    <message>
        <source>Captions are written by your own service.</source>
        <translation>Los textos los escribe tu propio servicio.</translation>
    </message>
    <message>
        <source>Captions are written by the app&apos;s service.</source>
        <translation>Los textos los escribe el servicio de la app.</translation>
    </message>
    <message>
        <source>No model list: %1</source>
        <translation>Sin lista de modelos: %1</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Probando…</translation>
    </message>
</context>
<context>
    <name>ContextTextBox</name>
    <message>
        <source>e.g. first date anniversary in London</source>
        <translation>p. ej., aniversario de nuestra primera cita en Londres</translation>
    </message>
    <message>
        <source>Add detail</source>
        <translation>Añadir detalle</translation>
    </message>
</context>
<context>
    <name>CustomizeOptionalView</name>
    <message>
        <source>Off</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>DesktopPlatform</name>
    <message>
        <source>Browsing files is off</source>
        <translation>La selección de archivos está desactivada</translation>
    </message>
    <message>
        <source>This build of Quillora cannot show the file dialog.</source>
        <translation>Esta versión de Quillora no puede mostrar el diálogo de archivos.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>No software centre can open %1</source>
        <translation>Ningún centro de software puede abrir %1</translation>
    </message>
</context>
<context>
    <name>GenerateButton</name>
    <message>
        <source>Generate Caption</source>
        <translation>Generar texto</translation>
    </message>
    <message>
        <source>Writing captions</source>
        <translation>Escribiendo pies de foto</translation>
    </message>
</context>
<context>
    <name>GenerateResultView</name>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Regenerar</translation>
    </message>
    <message>
        <source>Next caption</source>
        <translation>Texto siguiente</translation>
    </message>
    <message>
        <source>Previous caption</source>
        <translation>Texto anterior</translation>
    </message>
    <message>
        <source>%1: fits</source>
        <translation>%1: cabe</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln characters too long</source>
        <translation>
            <numerusform>%1: sobra %Ln carácter</numerusform>
            <numerusform>%1: sobran %Ln caracteres</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln bytes too long</source>
        <translation>
            <numerusform>%1: sobra %Ln byte</numerusform>
            <numerusform>%1: sobran %Ln bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hashtags too many</source>
        <translation>
            <numerusform>%1: sobra %Ln hashtag</numerusform>
            <numerusform>%1: sobran %Ln hashtags</numerusform>
        </translation>
    </message>
    <message>
        <source>+%1 links</source>
        <translation>+%1 enlaces</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln links too many</source>
        <translation>
            <numerusform>%1: sobra %Ln enlace</numerusform>
            <numerusform>%1: sobran %Ln enlaces</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 not allowed</source>
        <translation>%1: %2 no permitido</translation>
    </message>
    <message>
        <source> and </source>
        <translation> y </translation>
    </message>
    <message>
        <source>Rewritten for %1</source>
        <translation>Reescrito para %1</translation>
    </message>
    <message>
        <source>Alt text · photo %1 of %2</source>
        <translation>Texto alternativo · foto %1 de %2</translation>
    </message>
    <message>
        <source>No description came back for this photo. Tap to write one, or regenerate.</source>
        <translation>No llegó ninguna descripción para esta foto. Toca para escribir una o vuelve a generar.</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>Texto alternativo</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Textos</translation>
    </message>
    <message>
        <source>Alt text, photo %1</source>
        <translation>Texto alternativo, foto %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>falta</translation>
    </message>
    <message>
        <source>Alt text: tap a photo</source>
        <translation>Texto alternativo: toca una foto</translation>
    </message>
    <message>
        <source>Descriptions missing</source>
        <translation>Faltan descripciones</translation>
    </message>
    <message>
        <source>%1 of %2 descriptions missing</source>
        <translation>Faltan %1 de %2 descripciones</translation>
    </message>
    <message>
        <source>Caption %1 of %2</source>
        <translation>Pie de foto %1 de %2</translation>
    </message>
</context>
<context>
    <name>GenerationErrors</name>
    <message>
        <source>The data couldn’t be written because it isn’t in the correct format: %1</source>
        <translation>No se pudieron escribir los datos porque no tienen el formato correcto: %1</translation>
    </message>
    <message>
        <source>The data couldn’t be read because it isn’t in the correct format: %1</source>
        <translation>No se pudieron leer los datos porque no tienen el formato correcto: %1</translation>
    </message>
    <message>
        <source>The request was cancelled before its reply arrived</source>
        <translation>La solicitud se canceló antes de que llegara su respuesta</translation>
    </message>
    <message>
        <source>The service address is not an absolute URL</source>
        <translation>La dirección del servicio no es una URL absoluta</translation>
    </message>
    <message>
        <source>The service&apos;s reply is larger than %1 bytes</source>
        <translation>La respuesta del servicio supera los %1 bytes</translation>
    </message>
    <message>
        <source>The service was still writing its reply after %1 s</source>
        <translation>El servicio seguía escribiendo su respuesta tras %1 s</translation>
    </message>
    <message>
        <source>The service sent nothing for %1 s</source>
        <translation>El servicio no envió nada durante %1 s</translation>
    </message>
    <message>
        <source>The service&apos;s reply stopped before its end</source>
        <translation>La respuesta del servicio se cortó antes del final</translation>
    </message>
    <message>
        <source>The reply stopped after 1 caption: %1</source>
        <translation>La respuesta se detuvo tras 1 texto: %1</translation>
    </message>
    <message numerus="yes">
        <source>The reply stopped after %n captions: %1</source>
        <translation>
            <numerusform>La respuesta se detuvo tras %n texto: %1</numerusform>
            <numerusform>La respuesta se detuvo tras %n textos: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Sin datos</translation>
    </message>
    <message>
        <source>The service reported an error</source>
        <translation>El servicio informó de un error</translation>
    </message>
    <message>
        <source>The service reported an error: %1</source>
        <translation>El servicio informó de un error: %1</translation>
    </message>
    <message>
        <source>The service refused: %1</source>
        <translation>El servicio se negó: %1</translation>
    </message>
    <message>
        <source>The reply was cut off before the captions were complete (the model&apos;s output limit)</source>
        <translation>La respuesta se cortó antes de completar los textos (límite de salida del modelo)</translation>
    </message>
    <message>
        <source>The service answered without captions</source>
        <translation>El servicio respondió sin textos</translation>
    </message>
    <message>
        <source>The generation was cancelled</source>
        <translation>Se canceló la generación</translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Captions written before</source>
        <translation>Pies de foto escritos antes</translation>
    </message>
</context>
<context>
    <name>HistoryListModel</name>
    <message>
        <source>Today, %1</source>
        <translation>Hoy, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <translation>Ayer, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>d MMM</source>
        <comment>date in this year</comment>
        <translation>d MMM</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <comment>date in another year</comment>
        <translation>d MMM yyyy</translation>
    </message>
</context>
<context>
    <name>HistoryView</name>
    <message>
        <source>History</source>
        <translation>Historial</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Borrar historial</translation>
    </message>
    <message>
        <source>Search captions</source>
        <translation>Buscar textos</translation>
    </message>
    <message>
        <source>Delete %1, %2</source>
        <translation>Eliminar %1, %2</translation>
    </message>
    <message>
        <source>The history could not be opened.</source>
        <translation>No se pudo abrir el historial.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>No se encontró nada.</translation>
    </message>
    <message>
        <source>Captions you generate are kept here.</source>
        <translation>Aquí se guardan los textos que generas.</translation>
    </message>
    <message>
        <source>Clear history?</source>
        <translation>¿Borrar el historial?</translation>
    </message>
    <message>
        <source>Every saved caption will be removed from this device.</source>
        <translation>Se eliminarán de este dispositivo todos los textos guardados.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Saved captions</source>
        <translation>Pies de foto guardados</translation>
    </message>
</context>
<context>
    <name>HistoryViewController</name>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Add detail</source>
        <translation>Añadir detalle</translation>
    </message>
    <message>
        <source> (Optional)</source>
        <translation> (opcional)</translation>
    </message>
    <message>
        <source>Writing Options</source>
        <translation>Opciones de escritura</translation>
    </message>
    <message>
        <source>Emojis</source>
        <translation>Emojis</translation>
    </message>
    <message>
        <source>Hashtags</source>
        <translation>Hashtags</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Longitud</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Audience</source>
        <translation>Público</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Drop photos to add them</source>
        <translation>Suelta fotos para añadirlas</translation>
    </message>
</context>
<context>
    <name>HomeViewController</name>
    <message>
        <source>Notification</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Shorten your text to under %1 characters and try again.</source>
        <translation>Acorta tu texto a menos de %1 caracteres e inténtalo de nuevo.</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Algo salió mal, ¡inténtalo más tarde!</translation>
    </message>
    <message>
        <source>Please choose a photo, so let we know what to suggest captions for.</source>
        <translation>Elige una foto para que sepamos para qué proponer textos.</translation>
    </message>
    <message>
        <source>The service is busy — trying again in %1 s</source>
        <translation>El servicio está ocupado: se reintentará en %1 s</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>One caption written</source>
        <translation>Se escribió un pie de foto</translation>
    </message>
    <message numerus="yes">
        <source>%n captions written</source>
        <translation>
            <numerusform>Se escribió %n pie de foto</numerusform>
            <numerusform>Se escribieron %n pies de foto</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LanguageModalView</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Idiomas</translation>
    </message>
</context>
<context>
    <name>LogoView</name>
    <message>
        <source>Change App Icon</source>
        <translation>Cambiar icono de la app</translation>
    </message>
    <message>
        <source>App icon %1</source>
        <translation>Icono de la app %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
</context>
<context>
    <name>NavHeader</name>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
</context>
<context>
    <name>NetworksView</name>
    <message>
        <source>Networks</source>
        <translation>Redes</translation>
    </message>
    <message>
        <source>A badge under each caption says whether it fits, counted the way that network counts.</source>
        <translation>Una insignia bajo cada texto indica si cabe, contado como lo cuenta esa red.</translation>
    </message>
    <message>
        <source>Your server may allow more: type its limit.</source>
        <translation>Tu servidor puede permitir más: escribe su límite.</translation>
    </message>
    <message>
        <source>%1 server limit</source>
        <translation>Límite del servidor de %1</translation>
    </message>
</context>
<context>
    <name>NetworksViewController</name>
    <message>
        <source>%1 characters, most scripts and emoji count 2</source>
        <translation>%1 caracteres; la mayoría de las escrituras y los emojis cuentan doble</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 caracteres</translation>
    </message>
    <message>
        <source>emoji count their bytes</source>
        <translation>los emojis cuentan sus bytes</translation>
    </message>
    <message>
        <source>links count %1</source>
        <translation>los enlaces cuentan %1</translation>
    </message>
    <message>
        <source>at most %1 hashtags</source>
        <translation>como máximo %1 hashtags</translation>
    </message>
    <message>
        <source>at most %1 links</source>
        <translation>como máximo %1 enlaces</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>sin %1</translation>
    </message>
    <message>
        <source> or </source>
        <translation> ni </translation>
    </message>
    <message>
        <source>title %1</source>
        <translation>título %1</translation>
    </message>
    <message>
        <source>alt text %1</source>
        <translation>texto alternativo %1</translation>
    </message>
</context>
<context>
    <name>OnBoardingV1View</name>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
</context>
<context>
    <name>OnboardingV1Cell</name>
    <message>
        <source>Let’s AI generate
your captions!</source>
        <translation>¡Deja que la IA escriba
tus textos!</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <source>Photo %1, being prepared</source>
        <translation>Foto %1, en preparación</translation>
    </message>
    <message>
        <source>Photo %1</source>
        <translation>Foto %1</translation>
    </message>
    <message>
        <source>Remove photo %1</source>
        <translation>Quitar la foto %1</translation>
    </message>
</context>
<context>
    <name>PhotoLibrarySheet</name>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Examinar…</translation>
    </message>
    <message>
        <source>No photos in your Pictures folder yet.</source>
        <translation>Todavía no hay fotos en tu carpeta Imágenes.</translation>
    </message>
    <message>
        <source>Choose photos from another folder with Browse…</source>
        <translation>Elige fotos de otra carpeta con Examinar…</translation>
    </message>
    <message>
        <source>Scroll photos</source>
        <translation>Desplazar fotos</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>RatingView</name>
    <message>
        <source>Help Us Grow</source>
        <translation>Ayúdanos a crecer</translation>
    </message>
    <message>
        <source>Show your love by giving us
a review on the Appstore</source>
        <translation>Demuéstranos tu cariño con
una reseña en la App Store</translation>
    </message>
    <message>
        <source>OK, sure</source>
        <translation>Sí, claro</translation>
    </message>
    <message>
        <source>No, thanks</source>
        <translation>No, gracias</translation>
    </message>
</context>
<context>
    <name>ResultCollectionCell</name>
    <message>
        <source>Caption</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>COPIAR</translation>
    </message>
    <message>
        <source>Fit for %1</source>
        <translation>Ajustar para %1</translation>
    </message>
    <message>
        <source>Edit caption</source>
        <translation>Editar pie de foto</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
</context>
<context>
    <name>ResultFitFlow</name>
    <message>
        <source>No rewrite for %1 came back: %2</source>
        <translation>No llegó ninguna versión para %1: %2</translation>
    </message>
    <message>
        <source>The closest of %1 tries: still %2 over for %3</source>
        <translation>El mejor de %1 intentos: aún sobran %2 para %3</translation>
    </message>
    <message>
        <source>The closest of %1 tries still breaks a rule of %2</source>
        <translation>El mejor de %1 intentos aún incumple una regla de %2</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Algo salió mal, ¡inténtalo más tarde!</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>Welcome to</source>
        <translation>Te damos la bienvenida a</translation>
    </message>
    <message>
        <source>Powered by</source>
        <translation>Con la tecnología de</translation>
    </message>
</context>
<context>
    <name>SaveButton</name>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
</context>
<context>
    <name>ScrollPage</name>
    <message>
        <source>Scroll</source>
        <translation>Desplazar</translation>
    </message>
</context>
<context>
    <name>ServiceKeyStorage</name>
    <message>
        <source>The key could not be removed from the keyring (%1).</source>
        <translation>No se pudo quitar la clave del llavero (%1).</translation>
    </message>
    <message>
        <source>The key could not be removed from its file (%1).</source>
        <translation>No se pudo quitar la clave de su archivo (%1).</translation>
    </message>
    <message>
        <source>The key was kept in a keyring this build cannot reach.</source>
        <translation>La clave está en un llavero al que esta versión no llega.</translation>
    </message>
    <message>
        <source>The keyring did not give the key (%1).</source>
        <translation>El llavero no entregó la clave (%1).</translation>
    </message>
    <message>
        <source>The key&apos;s file could not be read (%1).</source>
        <translation>No se pudo leer el archivo de la clave (%1).</translation>
    </message>
    <message>
        <source>The keyring could not keep the key (%1): it is kept in a file only you can read.</source>
        <translation>El llavero no pudo guardar la clave (%1): se guarda en un archivo que solo tú puedes leer.</translation>
    </message>
    <message>
        <source>The key could not be saved (%1). It is used until Quillora quits.</source>
        <translation>No se pudo guardar la clave (%1). Se usará hasta que se cierre Quillora.</translation>
    </message>
</context>
<context>
    <name>ServiceProbe</name>
    <message>
        <source>Server not found: %1</source>
        <translation>Servidor no encontrado: %1</translation>
    </message>
    <message>
        <source>Connection refused by %1</source>
        <translation>%1 rechazó la conexión</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>El servidor cerró la conexión</translation>
    </message>
    <message>
        <source>Secure connection failed: %1</source>
        <translation>Falló la conexión segura: %1</translation>
    </message>
    <message>
        <source>No answer in time</source>
        <translation>Sin respuesta a tiempo</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>Sin respuesta en %1 s</translation>
    </message>
    <message>
        <source>No service address</source>
        <translation>Sin dirección de servicio</translation>
    </message>
    <message>
        <source>The service answered, but not with a chat reply</source>
        <translation>El servicio respondió, pero no con una respuesta de chat</translation>
    </message>
    <message>
        <source>The service answered with no reply</source>
        <translation>El servicio respondió sin contenido</translation>
    </message>
    <message>
        <source>The service lists no models</source>
        <translation>El servicio no ofrece modelos</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it streams its replies, so captions show as they are written</source>
        <translation>Conectado: %1 respondió a una solicitud con foto en %L2 ms; transmite sus respuestas, así que los textos aparecen a medida que se escriben</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it sends whole replies (no streaming), so captions show when all are written</source>
        <translation>Conectado: %1 respondió a una solicitud con foto en %L2 ms; envía respuestas completas (sin transmisión), así que los textos aparecen cuando están todos escritos</translation>
    </message>
</context>
<context>
    <name>ServiceRequest</name>
    <message>
        <source>The service redirected to %1; enter that address as the endpoint</source>
        <translation>El servicio redirigió a %1; introduce esa dirección como punto de acceso</translation>
    </message>
</context>
<context>
    <name>ServiceTrouble</name>
    <message>
        <source>The server takes at most %1 photo(s) per request: choose fewer photos, or raise the server&apos;s limit (vLLM: --limit-mm-per-prompt)</source>
        <translation>El servidor admite como máximo %1 foto(s) por solicitud: elige menos fotos o sube el límite del servidor (vLLM: --limit-mm-per-prompt)</translation>
    </message>
    <message>
        <source>The server is still loading its model: try again in a moment</source>
        <translation>El servidor aún está cargando su modelo: inténtalo de nuevo en un momento</translation>
    </message>
    <message>
        <source>The service did not accept the key: check the key in Settings → Caption service</source>
        <translation>El servicio no aceptó la clave: revísala en Ajustes → Servicio de textos</translation>
    </message>
    <message>
        <source>The model does not read images: choose a model that does (a vision model)</source>
        <translation>El modelo no lee imágenes: elige uno que sí lo haga (un modelo de visión)</translation>
    </message>
    <message>
        <source>The service does not know the model: check its name</source>
        <translation>El servicio no conoce el modelo: revisa su nombre</translation>
    </message>
    <message>
        <source>The service does not know the model &quot;%1&quot;: check its name (Load models lists the ones it has)</source>
        <translation>El servicio no conoce el modelo «%1»: revisa su nombre (Cargar modelos muestra los que tiene)</translation>
    </message>
</context>
<context>
    <name>SettingView</name>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
</context>
<context>
    <name>SettingViewController</name>
    <message>
        <source>APP</source>
        <translation>APP</translation>
    </message>
    <message>
        <source>Change app icon</source>
        <translation>Cambiar icono de la app</translation>
    </message>
    <message>
        <source>CAPTIONS</source>
        <translation>TEXTOS</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>Redes</translation>
    </message>
    <message>
        <source>OUR APPS</source>
        <translation>NUESTRAS APPS</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>INFORMACIÓN</translation>
    </message>
    <message>
        <source>SERVICE</source>
        <translation>SERVICIO</translation>
    </message>
    <message>
        <source>Caption service</source>
        <translation>Servicio de textos</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>Texto alternativo</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Copiar enlace</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>Correo</translation>
    </message>
</context>
<context>
    <name>TargetAudienceModalView</name>
    <message>
        <source>Audience</source>
        <translation>Público</translation>
    </message>
</context>
<context>
    <name>ToneOptionModalView</name>
    <message>
        <source>Mood</source>
        <translation>Tono</translation>
    </message>
</context>
</TS>
