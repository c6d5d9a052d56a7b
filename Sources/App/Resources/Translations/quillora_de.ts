<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AddPhotoCell</name>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Fotos hinzufügen</translation>
    </message>
</context>
<context>
    <name>AddPhotoView</name>
    <message>
        <source>Add photos (%1/%2)</source>
        <translation>Fotos hinzufügen (%1/%2)</translation>
    </message>
</context>
<context>
    <name>BaseViewController</name>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Hinweis</translation>
    </message>
</context>
<context>
    <name>CaptionServiceSettings</name>
    <message>
        <source>Enter an address starting with http:// or https://</source>
        <translation>Gib eine Adresse ein, die mit http:// oder https:// beginnt</translation>
    </message>
    <message>
        <source>The address has no server name</source>
        <translation>Die Adresse enthält keinen Servernamen</translation>
    </message>
    <message>
        <source>Enter the service&apos;s address first: a key is kept for one address.</source>
        <translation>Gib zuerst die Adresse des Dienstes ein: Ein Schlüssel gilt für eine Adresse.</translation>
    </message>
</context>
<context>
    <name>CaptionServiceView</name>
    <message>
        <source>Caption service</source>
        <translation>Bildtext-Dienst</translation>
    </message>
    <message>
        <source> Any OpenAI-compatible chat service that reads images will do, on the web or on this computer.</source>
        <translation> Jeder OpenAI-kompatible Chat-Dienst, der Bilder liest, eignet sich – im Web oder auf diesem Computer.</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>Endpunkt</translation>
    </message>
    <message>
        <source>Plain http: your key and photos would travel unencrypted to this server.</source>
        <translation>Einfaches http: Dein Schlüssel und deine Fotos würden unverschlüsselt an diesen Server gehen.</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>The configured model</source>
        <translation>Das eingestellte Modell</translation>
    </message>
    <message>
        <source>Loading models…</source>
        <translation>Modelle werden geladen …</translation>
    </message>
    <message>
        <source>Load models</source>
        <translation>Modelle laden</translation>
    </message>
    <message>
        <source>Use model %1</source>
        <translation>Modell %1 verwenden</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>API-Schlüssel</translation>
    </message>
    <message>
        <source>Hide the key</source>
        <translation>Schlüssel verbergen</translation>
    </message>
    <message>
        <source>Show the key</source>
        <translation>Schlüssel anzeigen</translation>
    </message>
    <message>
        <source>Keep key</source>
        <translation>Schlüssel behalten</translation>
    </message>
    <message>
        <source>Clear key</source>
        <translation>Schlüssel löschen</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Wird getestet …</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <source>Use the app&apos;s service</source>
        <translation>Dienst der App verwenden</translation>
    </message>
</context>
<context>
    <name>CaptionServiceViewController</name>
    <message>
        <source>The key is kept in your desktop&apos;s keyring.</source>
        <translation>Der Schlüssel liegt im Schlüsselbund deines Desktops.</translation>
    </message>
    <message>
        <source>No keyring answered: the key is kept in a file only you can read.</source>
        <translation>Kein Schlüsselbund hat geantwortet: Der Schlüssel liegt in einer Datei, die nur du lesen kannst.</translation>
    </message>
    <message>
        <source>Leave empty for a local service without a key.</source>
        <translation>Für einen lokalen Dienst ohne Schlüssel leer lassen.</translation>
    </message>
    <message>
        <source>The key was entered for %1. Keep it for %2?</source>
        <translation>Der Schlüssel wurde für %1 eingegeben. Für %2 behalten?</translation>
    </message>
    <message>
        <source>Captions are written by your own service: no daily limit, no network time needed.</source>
        <translation>Bildtexte schreibt dein eigener Dienst: kein Tageslimit, keine Netzwerkzeit nötig.</translation>
    </message>
    <message>
        <source>Captions are written by your own service.</source>
        <translation>Bildtexte schreibt dein eigener Dienst.</translation>
    </message>
    <message>
        <source>Captions are written by the app&apos;s service.</source>
        <translation>Bildtexte schreibt der Dienst der App.</translation>
    </message>
    <message>
        <source>No model list: %1</source>
        <translation>Keine Modellliste: %1</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Wird getestet …</translation>
    </message>
</context>
<context>
    <name>ContextTextBox</name>
    <message>
        <source>e.g. first date anniversary in London</source>
        <translation>z. B. Jahrestag unseres ersten Dates in London</translation>
    </message>
    <message>
        <source>Add detail</source>
        <translation>Details hinzufügen</translation>
    </message>
</context>
<context>
    <name>CustomizeOptionalView</name>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
</context>
<context>
    <name>DesktopPlatform</name>
    <message>
        <source>Browsing files is off</source>
        <translation>Dateiauswahl ist aus</translation>
    </message>
    <message>
        <source>This build of Quillora cannot show the file dialog.</source>
        <translation>Diese Version von Quillora kann den Dateidialog nicht anzeigen.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No software centre can open %1</source>
        <translation>Keine Softwareverwaltung kann %1 öffnen</translation>
    </message>
</context>
<context>
    <name>GenerateButton</name>
    <message>
        <source>Generate Caption</source>
        <translation>Bildtext erstellen</translation>
    </message>
    <message>
        <source>Writing captions</source>
        <translation>Bildunterschriften werden geschrieben</translation>
    </message>
</context>
<context>
    <name>GenerateResultView</name>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Neu erstellen</translation>
    </message>
    <message>
        <source>Next caption</source>
        <translation>Nächster Bildtext</translation>
    </message>
    <message>
        <source>Previous caption</source>
        <translation>Vorheriger Bildtext</translation>
    </message>
    <message>
        <source>%1: fits</source>
        <translation>%1: passt</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln characters too long</source>
        <translation>
            <numerusform>%1: %Ln Zeichen zu lang</numerusform>
            <numerusform>%1: %Ln Zeichen zu lang</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln bytes too long</source>
        <translation>
            <numerusform>%1: %Ln Byte zu lang</numerusform>
            <numerusform>%1: %Ln Byte zu lang</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hashtags too many</source>
        <translation>
            <numerusform>%1: %Ln Hashtag zu viel</numerusform>
            <numerusform>%1: %Ln Hashtags zu viel</numerusform>
        </translation>
    </message>
    <message>
        <source>+%1 links</source>
        <translation>+%1 Links</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln links too many</source>
        <translation>
            <numerusform>%1: %Ln Link zu viel</numerusform>
            <numerusform>%1: %Ln Links zu viel</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 not allowed</source>
        <translation>%1: %2 nicht erlaubt</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>Rewritten for %1</source>
        <translation>Umgeschrieben für %1</translation>
    </message>
    <message>
        <source>Alt text · photo %1 of %2</source>
        <translation>Alternativtext · Foto %1 von %2</translation>
    </message>
    <message>
        <source>No description came back for this photo. Tap to write one, or regenerate.</source>
        <translation>Für dieses Foto kam keine Beschreibung zurück. Tippe, um eine zu schreiben, oder erstelle neu.</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>Alternativtext</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Bildtexte</translation>
    </message>
    <message>
        <source>Alt text, photo %1</source>
        <translation>Alternativtext, Foto %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
    <message>
        <source>Alt text: tap a photo</source>
        <translation>Alternativtext: Tippe auf ein Foto</translation>
    </message>
    <message>
        <source>Descriptions missing</source>
        <translation>Beschreibungen fehlen</translation>
    </message>
    <message>
        <source>%1 of %2 descriptions missing</source>
        <translation>%1 von %2 Beschreibungen fehlen</translation>
    </message>
    <message>
        <source>Caption %1 of %2</source>
        <translation>Bildunterschrift %1 von %2</translation>
    </message>
</context>
<context>
    <name>GenerationErrors</name>
    <message>
        <source>The data couldn’t be written because it isn’t in the correct format: %1</source>
        <translation>Die Daten konnten nicht geschrieben werden, weil sie nicht das richtige Format haben: %1</translation>
    </message>
    <message>
        <source>The data couldn’t be read because it isn’t in the correct format: %1</source>
        <translation>Die Daten konnten nicht gelesen werden, weil sie nicht das richtige Format haben: %1</translation>
    </message>
    <message>
        <source>The request was cancelled before its reply arrived</source>
        <translation>Die Anfrage wurde abgebrochen, bevor ihre Antwort ankam</translation>
    </message>
    <message>
        <source>The service address is not an absolute URL</source>
        <translation>Die Adresse des Dienstes ist keine absolute URL</translation>
    </message>
    <message>
        <source>The service&apos;s reply is larger than %1 bytes</source>
        <translation>Die Antwort des Dienstes ist größer als %1 Byte</translation>
    </message>
    <message>
        <source>The service was still writing its reply after %1 s</source>
        <translation>Der Dienst schrieb nach %1 s noch an seiner Antwort</translation>
    </message>
    <message>
        <source>The service sent nothing for %1 s</source>
        <translation>Der Dienst hat %1 s lang nichts gesendet</translation>
    </message>
    <message>
        <source>The service&apos;s reply stopped before its end</source>
        <translation>Die Antwort des Dienstes brach vor ihrem Ende ab</translation>
    </message>
    <message>
        <source>The reply stopped after 1 caption: %1</source>
        <translation>Die Antwort brach nach 1 Bildtext ab: %1</translation>
    </message>
    <message numerus="yes">
        <source>The reply stopped after %n captions: %1</source>
        <translation>
            <numerusform>Die Antwort brach nach %n Bildtext ab: %1</numerusform>
            <numerusform>Die Antwort brach nach %n Bildtexten ab: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Keine Daten</translation>
    </message>
    <message>
        <source>The service reported an error</source>
        <translation>Der Dienst hat einen Fehler gemeldet</translation>
    </message>
    <message>
        <source>The service reported an error: %1</source>
        <translation>Der Dienst hat einen Fehler gemeldet: %1</translation>
    </message>
    <message>
        <source>The service refused: %1</source>
        <translation>Der Dienst hat abgelehnt: %1</translation>
    </message>
    <message>
        <source>The reply was cut off before the captions were complete (the model&apos;s output limit)</source>
        <translation>Die Antwort wurde abgeschnitten, bevor die Bildtexte vollständig waren (Ausgabelimit des Modells)</translation>
    </message>
    <message>
        <source>The service answered without captions</source>
        <translation>Der Dienst hat ohne Bildtexte geantwortet</translation>
    </message>
    <message>
        <source>The generation was cancelled</source>
        <translation>Das Erstellen wurde abgebrochen</translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Captions written before</source>
        <translation>Früher geschriebene Bildunterschriften</translation>
    </message>
</context>
<context>
    <name>HistoryListModel</name>
    <message>
        <source>Today, %1</source>
        <translation>Heute, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <translation>Gestern, %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>d MMM</source>
        <comment>date in this year</comment>
        <translation>d. MMM</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <comment>date in another year</comment>
        <translation>d. MMM yyyy</translation>
    </message>
</context>
<context>
    <name>HistoryView</name>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Verlauf löschen</translation>
    </message>
    <message>
        <source>Search captions</source>
        <translation>Bildtexte durchsuchen</translation>
    </message>
    <message>
        <source>Delete %1, %2</source>
        <translation>%1, %2 löschen</translation>
    </message>
    <message>
        <source>The history could not be opened.</source>
        <translation>Der Verlauf konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>Nichts gefunden.</translation>
    </message>
    <message>
        <source>Captions you generate are kept here.</source>
        <translation>Hier werden deine erstellten Bildtexte aufbewahrt.</translation>
    </message>
    <message>
        <source>Clear history?</source>
        <translation>Verlauf löschen?</translation>
    </message>
    <message>
        <source>Every saved caption will be removed from this device.</source>
        <translation>Alle gespeicherten Bildtexte werden von diesem Gerät entfernt.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Saved captions</source>
        <translation>Gespeicherte Bildunterschriften</translation>
    </message>
</context>
<context>
    <name>HistoryViewController</name>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Add detail</source>
        <translation>Details hinzufügen</translation>
    </message>
    <message>
        <source> (Optional)</source>
        <translation> (optional)</translation>
    </message>
    <message>
        <source>Writing Options</source>
        <translation>Schreiboptionen</translation>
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
        <translation>Länge</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
    <message>
        <source>Audience</source>
        <translation>Zielgruppe</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Drop photos to add them</source>
        <translation>Fotos hier ablegen, um sie hinzuzufügen</translation>
    </message>
</context>
<context>
    <name>HomeViewController</name>
    <message>
        <source>Notification</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Shorten your text to under %1 characters and try again.</source>
        <translation>Kürze deinen Text auf unter %1 Zeichen und versuche es erneut.</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Etwas ist schiefgelaufen, bitte versuche es später!</translation>
    </message>
    <message>
        <source>Please choose a photo, so let we know what to suggest captions for.</source>
        <translation>Bitte wähle ein Foto, damit wir wissen, wofür wir Bildtexte vorschlagen sollen.</translation>
    </message>
    <message>
        <source>The service is busy — trying again in %1 s</source>
        <translation>Der Dienst ist ausgelastet – neuer Versuch in %1 s</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>One caption written</source>
        <translation>Eine Bildunterschrift geschrieben</translation>
    </message>
    <message numerus="yes">
        <source>%n captions written</source>
        <translation>
            <numerusform>%n Bildunterschrift geschrieben</numerusform>
            <numerusform>%n Bildunterschriften geschrieben</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LanguageModalView</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Sprachen</translation>
    </message>
</context>
<context>
    <name>LogoView</name>
    <message>
        <source>Change App Icon</source>
        <translation>App-Symbol ändern</translation>
    </message>
    <message>
        <source>App icon %1</source>
        <translation>App-Symbol %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>NavHeader</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>NetworksView</name>
    <message>
        <source>Networks</source>
        <translation>Netzwerke</translation>
    </message>
    <message>
        <source>A badge under each caption says whether it fits, counted the way that network counts.</source>
        <translation>Ein Abzeichen unter jedem Bildtext zeigt, ob er passt – gezählt so, wie das jeweilige Netzwerk zählt.</translation>
    </message>
    <message>
        <source>Your server may allow more: type its limit.</source>
        <translation>Dein Server erlaubt vielleicht mehr: Gib sein Limit ein.</translation>
    </message>
    <message>
        <source>%1 server limit</source>
        <translation>Serverlimit für %1</translation>
    </message>
</context>
<context>
    <name>NetworksViewController</name>
    <message>
        <source>%1 characters, most scripts and emoji count 2</source>
        <translation>%1 Zeichen, die meisten Schriften und Emojis zählen doppelt</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 Byte</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 Zeichen</translation>
    </message>
    <message>
        <source>emoji count their bytes</source>
        <translation>Emojis zählen ihre Bytes</translation>
    </message>
    <message>
        <source>links count %1</source>
        <translation>Links zählen %1</translation>
    </message>
    <message>
        <source>at most %1 hashtags</source>
        <translation>höchstens %1 Hashtags</translation>
    </message>
    <message>
        <source>at most %1 links</source>
        <translation>höchstens %1 Links</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>kein %1</translation>
    </message>
    <message>
        <source> or </source>
        <translation> oder </translation>
    </message>
    <message>
        <source>title %1</source>
        <translation>Titel %1</translation>
    </message>
    <message>
        <source>alt text %1</source>
        <translation>Alternativtext %1</translation>
    </message>
</context>
<context>
    <name>OnBoardingV1View</name>
    <message>
        <source>Continue</source>
        <translation>Weiter</translation>
    </message>
</context>
<context>
    <name>OnboardingV1Cell</name>
    <message>
        <source>Let’s AI generate
your captions!</source>
        <translation>Lass die KI deine
Bildtexte schreiben!</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <source>Photo %1, being prepared</source>
        <translation>Foto %1, wird vorbereitet</translation>
    </message>
    <message>
        <source>Photo %1</source>
        <translation>Foto %1</translation>
    </message>
    <message>
        <source>Remove photo %1</source>
        <translation>Foto %1 entfernen</translation>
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
        <translation>Durchsuchen …</translation>
    </message>
    <message>
        <source>No photos in your Pictures folder yet.</source>
        <translation>Noch keine Fotos in deinem Bilder-Ordner.</translation>
    </message>
    <message>
        <source>Choose photos from another folder with Browse…</source>
        <translation>Wähle mit „Durchsuchen …“ Fotos aus einem anderen Ordner.</translation>
    </message>
    <message>
        <source>Scroll photos</source>
        <translation>Fotos blättern</translation>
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
        <translation>Hilf uns zu wachsen</translation>
    </message>
    <message>
        <source>Show your love by giving us
a review on the Appstore</source>
        <translation>Zeig uns deine Liebe mit
einer Bewertung im App Store</translation>
    </message>
    <message>
        <source>OK, sure</source>
        <translation>Klar, gern</translation>
    </message>
    <message>
        <source>No, thanks</source>
        <translation>Nein, danke</translation>
    </message>
</context>
<context>
    <name>ResultCollectionCell</name>
    <message>
        <source>Caption</source>
        <translation>Bildtext</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Fertig</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>KOPIEREN</translation>
    </message>
    <message>
        <source>Fit for %1</source>
        <translation>Für %1 anpassen</translation>
    </message>
    <message>
        <source>Edit caption</source>
        <translation>Bildunterschrift bearbeiten</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
</context>
<context>
    <name>ResultFitFlow</name>
    <message>
        <source>No rewrite for %1 came back: %2</source>
        <translation>Keine Umschreibung für %1 zurückgekommen: %2</translation>
    </message>
    <message>
        <source>The closest of %1 tries: still %2 over for %3</source>
        <translation>Der beste von %1 Versuchen: immer noch %2 zu viel für %3</translation>
    </message>
    <message>
        <source>The closest of %1 tries still breaks a rule of %2</source>
        <translation>Auch der beste von %1 Versuchen verletzt eine Regel von %2</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Etwas ist schiefgelaufen, bitte versuche es später!</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>Welcome to</source>
        <translation>Willkommen bei</translation>
    </message>
    <message>
        <source>Powered by</source>
        <translation>Angetrieben von</translation>
    </message>
</context>
<context>
    <name>SaveButton</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
</context>
<context>
    <name>ScrollPage</name>
    <message>
        <source>Scroll</source>
        <translation>Blättern</translation>
    </message>
</context>
<context>
    <name>ServiceKeyStorage</name>
    <message>
        <source>The key could not be removed from the keyring (%1).</source>
        <translation>Der Schlüssel konnte nicht aus dem Schlüsselbund entfernt werden (%1).</translation>
    </message>
    <message>
        <source>The key could not be removed from its file (%1).</source>
        <translation>Der Schlüssel konnte nicht aus seiner Datei entfernt werden (%1).</translation>
    </message>
    <message>
        <source>The key was kept in a keyring this build cannot reach.</source>
        <translation>Der Schlüssel liegt in einem Schlüsselbund, den diese Version nicht erreicht.</translation>
    </message>
    <message>
        <source>The keyring did not give the key (%1).</source>
        <translation>Der Schlüsselbund hat den Schlüssel nicht herausgegeben (%1).</translation>
    </message>
    <message>
        <source>The key&apos;s file could not be read (%1).</source>
        <translation>Die Datei des Schlüssels konnte nicht gelesen werden (%1).</translation>
    </message>
    <message>
        <source>The keyring could not keep the key (%1): it is kept in a file only you can read.</source>
        <translation>Der Schlüsselbund konnte den Schlüssel nicht aufnehmen (%1): Er liegt in einer Datei, die nur du lesen kannst.</translation>
    </message>
    <message>
        <source>The key could not be saved (%1). It is used until Quillora quits.</source>
        <translation>Der Schlüssel konnte nicht gespeichert werden (%1). Er gilt, bis Quillora beendet wird.</translation>
    </message>
</context>
<context>
    <name>ServiceProbe</name>
    <message>
        <source>Server not found: %1</source>
        <translation>Server nicht gefunden: %1</translation>
    </message>
    <message>
        <source>Connection refused by %1</source>
        <translation>Verbindung von %1 abgelehnt</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Der Server hat die Verbindung geschlossen</translation>
    </message>
    <message>
        <source>Secure connection failed: %1</source>
        <translation>Sichere Verbindung fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>No answer in time</source>
        <translation>Keine rechtzeitige Antwort</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>Keine Antwort innerhalb von %1 s</translation>
    </message>
    <message>
        <source>No service address</source>
        <translation>Keine Adresse des Dienstes</translation>
    </message>
    <message>
        <source>The service answered, but not with a chat reply</source>
        <translation>Der Dienst hat geantwortet, aber nicht mit einer Chat-Antwort</translation>
    </message>
    <message>
        <source>The service answered with no reply</source>
        <translation>Der Dienst hat ohne Inhalt geantwortet</translation>
    </message>
    <message>
        <source>The service lists no models</source>
        <translation>Der Dienst führt keine Modelle auf</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it streams its replies, so captions show as they are written</source>
        <translation>Verbunden: %1 hat eine Anfrage mit Foto in %L2 ms beantwortet; der Dienst streamt seine Antworten, Bildtexte erscheinen also beim Schreiben</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it sends whole replies (no streaming), so captions show when all are written</source>
        <translation>Verbunden: %1 hat eine Anfrage mit Foto in %L2 ms beantwortet; der Dienst sendet ganze Antworten (kein Streaming), Bildtexte erscheinen also, wenn alle geschrieben sind</translation>
    </message>
</context>
<context>
    <name>ServiceRequest</name>
    <message>
        <source>The service redirected to %1; enter that address as the endpoint</source>
        <translation>Der Dienst hat auf %1 umgeleitet; gib diese Adresse als Endpunkt ein</translation>
    </message>
</context>
<context>
    <name>ServiceTrouble</name>
    <message>
        <source>The server takes at most %1 photo(s) per request: choose fewer photos, or raise the server&apos;s limit (vLLM: --limit-mm-per-prompt)</source>
        <translation>Der Server nimmt höchstens %1 Foto(s) pro Anfrage an: Wähle weniger Fotos oder erhöhe das Limit des Servers (vLLM: --limit-mm-per-prompt)</translation>
    </message>
    <message>
        <source>The server is still loading its model: try again in a moment</source>
        <translation>Der Server lädt noch sein Modell: Versuche es gleich noch einmal</translation>
    </message>
    <message>
        <source>The service did not accept the key: check the key in Settings → Caption service</source>
        <translation>Der Dienst hat den Schlüssel nicht angenommen: Prüfe ihn unter Einstellungen → Bildtext-Dienst</translation>
    </message>
    <message>
        <source>The model does not read images: choose a model that does (a vision model)</source>
        <translation>Das Modell liest keine Bilder: Wähle ein Modell, das es kann (ein Vision-Modell)</translation>
    </message>
    <message>
        <source>The service does not know the model: check its name</source>
        <translation>Der Dienst kennt das Modell nicht: Prüfe seinen Namen</translation>
    </message>
    <message>
        <source>The service does not know the model &quot;%1&quot;: check its name (Load models lists the ones it has)</source>
        <translation>Der Dienst kennt das Modell „%1“ nicht: Prüfe seinen Namen („Modelle laden“ zeigt die vorhandenen)</translation>
    </message>
</context>
<context>
    <name>SettingView</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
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
        <translation>App-Symbol ändern</translation>
    </message>
    <message>
        <source>CAPTIONS</source>
        <translation>BILDTEXTE</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>Netzwerke</translation>
    </message>
    <message>
        <source>OUR APPS</source>
        <translation>UNSERE APPS</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>INFO</translation>
    </message>
    <message>
        <source>SERVICE</source>
        <translation>DIENST</translation>
    </message>
    <message>
        <source>Caption service</source>
        <translation>Bildtext-Dienst</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>Alternativtext</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Kopiert</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
</context>
<context>
    <name>TargetAudienceModalView</name>
    <message>
        <source>Audience</source>
        <translation>Zielgruppe</translation>
    </message>
</context>
<context>
    <name>ToneOptionModalView</name>
    <message>
        <source>Mood</source>
        <translation>Stimmung</translation>
    </message>
</context>
</TS>
