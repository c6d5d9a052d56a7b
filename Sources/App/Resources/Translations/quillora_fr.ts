<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AddPhotoCell</name>
    <message>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Ajouter des photos</translation>
    </message>
</context>
<context>
    <name>AddPhotoView</name>
    <message>
        <source>Add photos (%1/%2)</source>
        <translation>Ajouter des photos (%1/%2)</translation>
    </message>
</context>
<context>
    <name>BaseViewController</name>
    <message>
        <source>Yes</source>
        <translation>Oui</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
</context>
<context>
    <name>CaptionServiceSettings</name>
    <message>
        <source>Enter an address starting with http:// or https://</source>
        <translation>Saisissez une adresse commençant par http:// ou https://</translation>
    </message>
    <message>
        <source>The address has no server name</source>
        <translation>L’adresse ne contient pas de nom de serveur</translation>
    </message>
    <message>
        <source>Enter the service&apos;s address first: a key is kept for one address.</source>
        <translation>Saisissez d’abord l’adresse du service : une clé est liée à une seule adresse.</translation>
    </message>
</context>
<context>
    <name>CaptionServiceView</name>
    <message>
        <source>Caption service</source>
        <translation>Service de légendes</translation>
    </message>
    <message>
        <source> Any OpenAI-compatible chat service that reads images will do, on the web or on this computer.</source>
        <translation> Tout service de chat compatible OpenAI qui lit les images convient, sur le web ou sur cet ordinateur.</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>Point d’accès</translation>
    </message>
    <message>
        <source>Plain http: your key and photos would travel unencrypted to this server.</source>
        <translation>http simple : votre clé et vos photos circuleraient sans chiffrement vers ce serveur.</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>The configured model</source>
        <translation>Le modèle configuré</translation>
    </message>
    <message>
        <source>Loading models…</source>
        <translation>Chargement des modèles…</translation>
    </message>
    <message>
        <source>Load models</source>
        <translation>Charger les modèles</translation>
    </message>
    <message>
        <source>Use model %1</source>
        <translation>Utiliser le modèle %1</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>Clé d’API</translation>
    </message>
    <message>
        <source>Hide the key</source>
        <translation>Masquer la clé</translation>
    </message>
    <message>
        <source>Show the key</source>
        <translation>Afficher la clé</translation>
    </message>
    <message>
        <source>Keep key</source>
        <translation>Garder la clé</translation>
    </message>
    <message>
        <source>Clear key</source>
        <translation>Effacer la clé</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Test en cours…</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Tester la connexion</translation>
    </message>
    <message>
        <source>Use the app&apos;s service</source>
        <translation>Utiliser le service de l’app</translation>
    </message>
</context>
<context>
    <name>CaptionServiceViewController</name>
    <message>
        <source>The key is kept in your desktop&apos;s keyring.</source>
        <translation>La clé est conservée dans le trousseau de votre bureau.</translation>
    </message>
    <message>
        <source>No keyring answered: the key is kept in a file only you can read.</source>
        <translation>Aucun trousseau n’a répondu : la clé est conservée dans un fichier que vous seul pouvez lire.</translation>
    </message>
    <message>
        <source>Leave empty for a local service without a key.</source>
        <translation>Laissez vide pour un service local sans clé.</translation>
    </message>
    <message>
        <source>The key was entered for %1. Keep it for %2?</source>
        <translation>La clé a été saisie pour %1. La garder pour %2 ?</translation>
    </message>
    <message>
        <source>Captions are written by your own service: no daily limit, no network time needed.</source>
        <translation>Les légendes sont écrites par votre propre service : pas de limite quotidienne, pas besoin de l’heure réseau.</translation>
    </message>
    <message>
        <source>Captions are written by your own service.</source>
        <translation>Les légendes sont écrites par votre propre service.</translation>
    </message>
    <message>
        <source>Captions are written by the app&apos;s service.</source>
        <translation>Les légendes sont écrites par le service de l’app.</translation>
    </message>
    <message>
        <source>No model list: %1</source>
        <translation>Pas de liste de modèles : %1</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Test en cours…</translation>
    </message>
</context>
<context>
    <name>ContextTextBox</name>
    <message>
        <source>e.g. first date anniversary in London</source>
        <translation>ex. : anniversaire de notre premier rendez-vous à Londres</translation>
    </message>
    <message>
        <source>Add detail</source>
        <translation>Ajouter un détail</translation>
    </message>
</context>
<context>
    <name>CustomizeOptionalView</name>
    <message>
        <source>Off</source>
        <translation>Non</translation>
    </message>
</context>
<context>
    <name>DesktopPlatform</name>
    <message>
        <source>Browsing files is off</source>
        <translation>La sélection de fichiers est désactivée</translation>
    </message>
    <message>
        <source>This build of Quillora cannot show the file dialog.</source>
        <translation>Cette version de Quillora ne peut pas afficher la boîte de dialogue des fichiers.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No software centre can open %1</source>
        <translation>Aucune logithèque ne peut ouvrir %1</translation>
    </message>
</context>
<context>
    <name>GenerateButton</name>
    <message>
        <source>Generate Caption</source>
        <translation>Générer une légende</translation>
    </message>
    <message>
        <source>Writing captions</source>
        <translation>Rédaction des légendes</translation>
    </message>
</context>
<context>
    <name>GenerateResultView</name>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Régénérer</translation>
    </message>
    <message>
        <source>Next caption</source>
        <translation>Légende suivante</translation>
    </message>
    <message>
        <source>Previous caption</source>
        <translation>Légende précédente</translation>
    </message>
    <message>
        <source>%1: fits</source>
        <translation>%1 : convient</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln characters too long</source>
        <translation>
            <numerusform>%1 : %Ln caractère de trop</numerusform>
            <numerusform>%1 : %Ln caractères de trop</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln bytes too long</source>
        <translation>
            <numerusform>%1 : %Ln octet de trop</numerusform>
            <numerusform>%1 : %Ln octets de trop</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hashtags too many</source>
        <translation>
            <numerusform>%1 : %Ln hashtag de trop</numerusform>
            <numerusform>%1 : %Ln hashtags de trop</numerusform>
        </translation>
    </message>
    <message>
        <source>+%1 links</source>
        <translation>+%1 liens</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln links too many</source>
        <translation>
            <numerusform>%1 : %Ln lien de trop</numerusform>
            <numerusform>%1 : %Ln liens de trop</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 not allowed</source>
        <translation>%1 : %2 non autorisé</translation>
    </message>
    <message>
        <source> and </source>
        <translation> et </translation>
    </message>
    <message>
        <source>Rewritten for %1</source>
        <translation>Réécrite pour %1</translation>
    </message>
    <message>
        <source>Alt text · photo %1 of %2</source>
        <translation>Texte alternatif · photo %1 sur %2</translation>
    </message>
    <message>
        <source>No description came back for this photo. Tap to write one, or regenerate.</source>
        <translation>Aucune description n’est revenue pour cette photo. Touchez pour en écrire une, ou régénérez.</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>Texte alternatif</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Légendes</translation>
    </message>
    <message>
        <source>Alt text, photo %1</source>
        <translation>Texte alternatif, photo %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>manquant</translation>
    </message>
    <message>
        <source>Alt text: tap a photo</source>
        <translation>Texte alternatif : touchez une photo</translation>
    </message>
    <message>
        <source>Descriptions missing</source>
        <translation>Descriptions manquantes</translation>
    </message>
    <message>
        <source>%1 of %2 descriptions missing</source>
        <translation>%1 descriptions manquantes sur %2</translation>
    </message>
    <message>
        <source>Caption %1 of %2</source>
        <translation>Légende %1 sur %2</translation>
    </message>
</context>
<context>
    <name>GenerationErrors</name>
    <message>
        <source>The data couldn’t be written because it isn’t in the correct format: %1</source>
        <translation>Les données n’ont pas pu être écrites, car leur format est incorrect : %1</translation>
    </message>
    <message>
        <source>The data couldn’t be read because it isn’t in the correct format: %1</source>
        <translation>Les données n’ont pas pu être lues, car leur format est incorrect : %1</translation>
    </message>
    <message>
        <source>The request was cancelled before its reply arrived</source>
        <translation>La requête a été annulée avant l’arrivée de sa réponse</translation>
    </message>
    <message>
        <source>The service address is not an absolute URL</source>
        <translation>L’adresse du service n’est pas une URL absolue</translation>
    </message>
    <message>
        <source>The service&apos;s reply is larger than %1 bytes</source>
        <translation>La réponse du service dépasse %1 octets</translation>
    </message>
    <message>
        <source>The service was still writing its reply after %1 s</source>
        <translation>Le service écrivait encore sa réponse après %1 s</translation>
    </message>
    <message>
        <source>The service sent nothing for %1 s</source>
        <translation>Le service n’a rien envoyé pendant %1 s</translation>
    </message>
    <message>
        <source>The service&apos;s reply stopped before its end</source>
        <translation>La réponse du service s’est arrêtée avant la fin</translation>
    </message>
    <message>
        <source>The reply stopped after 1 caption: %1</source>
        <translation>La réponse s’est arrêtée après 1 légende : %1</translation>
    </message>
    <message numerus="yes">
        <source>The reply stopped after %n captions: %1</source>
        <translation>
            <numerusform>La réponse s’est arrêtée après %n légende : %1</numerusform>
            <numerusform>La réponse s’est arrêtée après %n légendes : %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Aucune donnée</translation>
    </message>
    <message>
        <source>The service reported an error</source>
        <translation>Le service a signalé une erreur</translation>
    </message>
    <message>
        <source>The service reported an error: %1</source>
        <translation>Le service a signalé une erreur : %1</translation>
    </message>
    <message>
        <source>The service refused: %1</source>
        <translation>Le service a refusé : %1</translation>
    </message>
    <message>
        <source>The reply was cut off before the captions were complete (the model&apos;s output limit)</source>
        <translation>La réponse a été coupée avant que les légendes soient complètes (limite de sortie du modèle)</translation>
    </message>
    <message>
        <source>The service answered without captions</source>
        <translation>Le service a répondu sans légendes</translation>
    </message>
    <message>
        <source>The generation was cancelled</source>
        <translation>La génération a été annulée</translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>History</source>
        <translation>Historique</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
    </message>
    <message>
        <source>Captions written before</source>
        <translation>Légendes écrites auparavant</translation>
    </message>
</context>
<context>
    <name>HistoryListModel</name>
    <message>
        <source>Today, %1</source>
        <translation>Aujourd’hui, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <translation>Hier, %1</translation>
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
        <translation>Historique</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Effacer l’historique</translation>
    </message>
    <message>
        <source>Search captions</source>
        <translation>Rechercher des légendes</translation>
    </message>
    <message>
        <source>Delete %1, %2</source>
        <translation>Supprimer %1, %2</translation>
    </message>
    <message>
        <source>The history could not be opened.</source>
        <translation>Impossible d’ouvrir l’historique.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>Aucun résultat.</translation>
    </message>
    <message>
        <source>Captions you generate are kept here.</source>
        <translation>Les légendes que vous générez sont conservées ici.</translation>
    </message>
    <message>
        <source>Clear history?</source>
        <translation>Effacer l’historique ?</translation>
    </message>
    <message>
        <source>Every saved caption will be removed from this device.</source>
        <translation>Toutes les légendes enregistrées seront supprimées de cet appareil.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Saved captions</source>
        <translation>Légendes enregistrées</translation>
    </message>
</context>
<context>
    <name>HistoryViewController</name>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Add detail</source>
        <translation>Ajouter un détail</translation>
    </message>
    <message>
        <source> (Optional)</source>
        <translation> (facultatif)</translation>
    </message>
    <message>
        <source>Writing Options</source>
        <translation>Options d’écriture</translation>
    </message>
    <message>
        <source>Emojis</source>
        <translation>Émojis</translation>
    </message>
    <message>
        <source>Hashtags</source>
        <translation>Hashtags</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>Longueur</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Audience</source>
        <translation>Public</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Drop photos to add them</source>
        <translation>Déposez des photos pour les ajouter</translation>
    </message>
</context>
<context>
    <name>HomeViewController</name>
    <message>
        <source>Notification</source>
        <translation>Notification</translation>
    </message>
    <message>
        <source>Shorten your text to under %1 characters and try again.</source>
        <translation>Raccourcissez votre texte à moins de %1 caractères et réessayez.</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Un problème est survenu, veuillez réessayer plus tard !</translation>
    </message>
    <message>
        <source>Please choose a photo, so let we know what to suggest captions for.</source>
        <translation>Veuillez choisir une photo, pour que nous sachions pour quoi proposer des légendes.</translation>
    </message>
    <message>
        <source>The service is busy — trying again in %1 s</source>
        <translation>Le service est occupé — nouvel essai dans %1 s</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>One caption written</source>
        <translation>Une légende écrite</translation>
    </message>
    <message numerus="yes">
        <source>%n captions written</source>
        <translation>
            <numerusform>%n légende écrite</numerusform>
            <numerusform>%n légendes écrites</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LanguageModalView</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Langues</translation>
    </message>
</context>
<context>
    <name>LogoView</name>
    <message>
        <source>Change App Icon</source>
        <translation>Changer l’icône de l’app</translation>
    </message>
    <message>
        <source>App icon %1</source>
        <translation>Icône de l’app %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Choisir</translation>
    </message>
</context>
<context>
    <name>NavHeader</name>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
</context>
<context>
    <name>NetworksView</name>
    <message>
        <source>Networks</source>
        <translation>Réseaux</translation>
    </message>
    <message>
        <source>A badge under each caption says whether it fits, counted the way that network counts.</source>
        <translation>Un badge sous chaque légende indique si elle convient, comptée comme le compte ce réseau.</translation>
    </message>
    <message>
        <source>Your server may allow more: type its limit.</source>
        <translation>Votre serveur autorise peut-être plus : saisissez sa limite.</translation>
    </message>
    <message>
        <source>%1 server limit</source>
        <translation>Limite du serveur %1</translation>
    </message>
</context>
<context>
    <name>NetworksViewController</name>
    <message>
        <source>%1 characters, most scripts and emoji count 2</source>
        <translation>%1 caractères, la plupart des écritures et des émojis comptent double</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 caractères</translation>
    </message>
    <message>
        <source>emoji count their bytes</source>
        <translation>les émojis comptent leurs octets</translation>
    </message>
    <message>
        <source>links count %1</source>
        <translation>les liens comptent %1</translation>
    </message>
    <message>
        <source>at most %1 hashtags</source>
        <translation>%1 hashtags au plus</translation>
    </message>
    <message>
        <source>at most %1 links</source>
        <translation>%1 liens au plus</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>pas de %1</translation>
    </message>
    <message>
        <source> or </source>
        <translation> ni </translation>
    </message>
    <message>
        <source>title %1</source>
        <translation>titre %1</translation>
    </message>
    <message>
        <source>alt text %1</source>
        <translation>texte alternatif %1</translation>
    </message>
</context>
<context>
    <name>OnBoardingV1View</name>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
</context>
<context>
    <name>OnboardingV1Cell</name>
    <message>
        <source>Let’s AI generate
your captions!</source>
        <translation>Laissez l’IA écrire
vos légendes !</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <source>Photo %1, being prepared</source>
        <translation>Photo %1, en préparation</translation>
    </message>
    <message>
        <source>Photo %1</source>
        <translation>Photo %1</translation>
    </message>
    <message>
        <source>Remove photo %1</source>
        <translation>Retirer la photo %1</translation>
    </message>
</context>
<context>
    <name>PhotoLibrarySheet</name>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Parcourir…</translation>
    </message>
    <message>
        <source>No photos in your Pictures folder yet.</source>
        <translation>Pas encore de photos dans votre dossier Images.</translation>
    </message>
    <message>
        <source>Choose photos from another folder with Browse…</source>
        <translation>Choisissez des photos d’un autre dossier avec Parcourir…</translation>
    </message>
    <message>
        <source>Scroll photos</source>
        <translation>Faire défiler les photos</translation>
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
        <translation>Aidez-nous à grandir</translation>
    </message>
    <message>
        <source>Show your love by giving us
a review on the Appstore</source>
        <translation>Montrez-nous votre soutien
avec un avis sur l’App Store</translation>
    </message>
    <message>
        <source>OK, sure</source>
        <translation>Oui, volontiers</translation>
    </message>
    <message>
        <source>No, thanks</source>
        <translation>Non, merci</translation>
    </message>
</context>
<context>
    <name>ResultCollectionCell</name>
    <message>
        <source>Caption</source>
        <translation>Légende</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>COPIER</translation>
    </message>
    <message>
        <source>Fit for %1</source>
        <translation>Adapter pour %1</translation>
    </message>
    <message>
        <source>Edit caption</source>
        <translation>Modifier la légende</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
</context>
<context>
    <name>ResultFitFlow</name>
    <message>
        <source>No rewrite for %1 came back: %2</source>
        <translation>Aucune réécriture pour %1 n’est revenue : %2</translation>
    </message>
    <message>
        <source>The closest of %1 tries: still %2 over for %3</source>
        <translation>Le meilleur de %1 essais : encore %2 de trop pour %3</translation>
    </message>
    <message>
        <source>The closest of %1 tries still breaks a rule of %2</source>
        <translation>Le meilleur de %1 essais enfreint encore une règle de %2</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Un problème est survenu, veuillez réessayer plus tard !</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>Welcome to</source>
        <translation>Bienvenue dans</translation>
    </message>
    <message>
        <source>Powered by</source>
        <translation>Propulsé par</translation>
    </message>
</context>
<context>
    <name>SaveButton</name>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
</context>
<context>
    <name>ScrollPage</name>
    <message>
        <source>Scroll</source>
        <translation>Défiler</translation>
    </message>
</context>
<context>
    <name>ServiceKeyStorage</name>
    <message>
        <source>The key could not be removed from the keyring (%1).</source>
        <translation>Impossible de retirer la clé du trousseau (%1).</translation>
    </message>
    <message>
        <source>The key could not be removed from its file (%1).</source>
        <translation>Impossible de retirer la clé de son fichier (%1).</translation>
    </message>
    <message>
        <source>The key was kept in a keyring this build cannot reach.</source>
        <translation>La clé est conservée dans un trousseau que cette version ne peut pas atteindre.</translation>
    </message>
    <message>
        <source>The keyring did not give the key (%1).</source>
        <translation>Le trousseau n’a pas fourni la clé (%1).</translation>
    </message>
    <message>
        <source>The key&apos;s file could not be read (%1).</source>
        <translation>Impossible de lire le fichier de la clé (%1).</translation>
    </message>
    <message>
        <source>The keyring could not keep the key (%1): it is kept in a file only you can read.</source>
        <translation>Le trousseau n’a pas pu conserver la clé (%1) : elle est conservée dans un fichier que vous seul pouvez lire.</translation>
    </message>
    <message>
        <source>The key could not be saved (%1). It is used until Quillora quits.</source>
        <translation>Impossible d’enregistrer la clé (%1). Elle sert jusqu’à la fermeture de Quillora.</translation>
    </message>
</context>
<context>
    <name>ServiceProbe</name>
    <message>
        <source>Server not found: %1</source>
        <translation>Serveur introuvable : %1</translation>
    </message>
    <message>
        <source>Connection refused by %1</source>
        <translation>Connexion refusée par %1</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>Le serveur a fermé la connexion</translation>
    </message>
    <message>
        <source>Secure connection failed: %1</source>
        <translation>Échec de la connexion sécurisée : %1</translation>
    </message>
    <message>
        <source>No answer in time</source>
        <translation>Pas de réponse à temps</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>Pas de réponse en %1 s</translation>
    </message>
    <message>
        <source>No service address</source>
        <translation>Aucune adresse de service</translation>
    </message>
    <message>
        <source>The service answered, but not with a chat reply</source>
        <translation>Le service a répondu, mais pas avec une réponse de chat</translation>
    </message>
    <message>
        <source>The service answered with no reply</source>
        <translation>Le service a répondu sans contenu</translation>
    </message>
    <message>
        <source>The service lists no models</source>
        <translation>Le service ne propose aucun modèle</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it streams its replies, so captions show as they are written</source>
        <translation>Connecté : %1 a répondu à une requête avec photo en %L2 ms ; il diffuse ses réponses, les légendes s’affichent donc à mesure qu’elles sont écrites</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it sends whole replies (no streaming), so captions show when all are written</source>
        <translation>Connecté : %1 a répondu à une requête avec photo en %L2 ms ; il envoie des réponses entières (sans diffusion), les légendes s’affichent donc une fois toutes écrites</translation>
    </message>
</context>
<context>
    <name>ServiceRequest</name>
    <message>
        <source>The service redirected to %1; enter that address as the endpoint</source>
        <translation>Le service a redirigé vers %1 ; saisissez cette adresse comme point d’accès</translation>
    </message>
</context>
<context>
    <name>ServiceTrouble</name>
    <message>
        <source>The server takes at most %1 photo(s) per request: choose fewer photos, or raise the server&apos;s limit (vLLM: --limit-mm-per-prompt)</source>
        <translation>Le serveur accepte au plus %1 photo(s) par requête : choisissez moins de photos, ou relevez la limite du serveur (vLLM : --limit-mm-per-prompt)</translation>
    </message>
    <message>
        <source>The server is still loading its model: try again in a moment</source>
        <translation>Le serveur charge encore son modèle : réessayez dans un instant</translation>
    </message>
    <message>
        <source>The service did not accept the key: check the key in Settings → Caption service</source>
        <translation>Le service n’a pas accepté la clé : vérifiez-la dans Réglages → Service de légendes</translation>
    </message>
    <message>
        <source>The model does not read images: choose a model that does (a vision model)</source>
        <translation>Le modèle ne lit pas les images : choisissez un modèle qui le fait (un modèle de vision)</translation>
    </message>
    <message>
        <source>The service does not know the model: check its name</source>
        <translation>Le service ne connaît pas le modèle : vérifiez son nom</translation>
    </message>
    <message>
        <source>The service does not know the model &quot;%1&quot;: check its name (Load models lists the ones it has)</source>
        <translation>Le service ne connaît pas le modèle « %1 » : vérifiez son nom (Charger les modèles liste ceux qu’il a)</translation>
    </message>
</context>
<context>
    <name>SettingView</name>
    <message>
        <source>Settings</source>
        <translation>Réglages</translation>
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
        <translation>Changer l’icône de l’app</translation>
    </message>
    <message>
        <source>CAPTIONS</source>
        <translation>LÉGENDES</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>Réseaux</translation>
    </message>
    <message>
        <source>OUR APPS</source>
        <translation>NOS APPS</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>À PROPOS</translation>
    </message>
    <message>
        <source>SERVICE</source>
        <translation>SERVICE</translation>
    </message>
    <message>
        <source>Caption service</source>
        <translation>Service de légendes</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>Texte alternatif</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copié</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Copier le lien</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
</context>
<context>
    <name>TargetAudienceModalView</name>
    <message>
        <source>Audience</source>
        <translation>Public</translation>
    </message>
</context>
<context>
    <name>ToneOptionModalView</name>
    <message>
        <source>Mood</source>
        <translation>Ton</translation>
    </message>
</context>
</TS>
