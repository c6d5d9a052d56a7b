<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>AddPhotoCell</name>
    <message>
        <source>Add</source>
        <translation>Adicionar</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>Adicionar fotos</translation>
    </message>
</context>
<context>
    <name>AddPhotoView</name>
    <message>
        <source>Add photos (%1/%2)</source>
        <translation>Adicionar fotos (%1/%2)</translation>
    </message>
</context>
<context>
    <name>BaseViewController</name>
    <message>
        <source>Yes</source>
        <translation>Sim</translation>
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
        <translation>Digite um endereço que comece com http:// ou https://</translation>
    </message>
    <message>
        <source>The address has no server name</source>
        <translation>O endereço não tem nome de servidor</translation>
    </message>
    <message>
        <source>Enter the service&apos;s address first: a key is kept for one address.</source>
        <translation>Digite primeiro o endereço do serviço: cada chave fica guardada para um endereço.</translation>
    </message>
</context>
<context>
    <name>CaptionServiceView</name>
    <message>
        <source>Caption service</source>
        <translation>Serviço de legendas</translation>
    </message>
    <message>
        <source> Any OpenAI-compatible chat service that reads images will do, on the web or on this computer.</source>
        <translation> Qualquer serviço de chat compatível com a OpenAI que leia imagens serve, na web ou neste computador.</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>Endpoint</translation>
    </message>
    <message>
        <source>Plain http: your key and photos would travel unencrypted to this server.</source>
        <translation>http simples: sua chave e suas fotos iriam sem criptografia para este servidor.</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>The configured model</source>
        <translation>O modelo configurado</translation>
    </message>
    <message>
        <source>Loading models…</source>
        <translation>Carregando modelos…</translation>
    </message>
    <message>
        <source>Load models</source>
        <translation>Carregar modelos</translation>
    </message>
    <message>
        <source>Use model %1</source>
        <translation>Usar o modelo %1</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>Chave de API</translation>
    </message>
    <message>
        <source>Hide the key</source>
        <translation>Ocultar a chave</translation>
    </message>
    <message>
        <source>Show the key</source>
        <translation>Mostrar a chave</translation>
    </message>
    <message>
        <source>Keep key</source>
        <translation>Manter chave</translation>
    </message>
    <message>
        <source>Clear key</source>
        <translation>Apagar chave</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Testando…</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Testar conexão</translation>
    </message>
    <message>
        <source>Use the app&apos;s service</source>
        <translation>Usar o serviço do app</translation>
    </message>
</context>
<context>
    <name>CaptionServiceViewController</name>
    <message>
        <source>The key is kept in your desktop&apos;s keyring.</source>
        <translation>A chave fica guardada no chaveiro da sua área de trabalho.</translation>
    </message>
    <message>
        <source>No keyring answered: the key is kept in a file only you can read.</source>
        <translation>Nenhum chaveiro respondeu: a chave fica num arquivo que só você pode ler.</translation>
    </message>
    <message>
        <source>Leave empty for a local service without a key.</source>
        <translation>Deixe em branco para um serviço local sem chave.</translation>
    </message>
    <message>
        <source>The key was entered for %1. Keep it for %2?</source>
        <translation>A chave foi digitada para %1. Manter para %2?</translation>
    </message>
    <message>
        <source>Captions are written by your own service: no daily limit, no network time needed.</source>
        <translation>As legendas são escritas pelo seu próprio serviço: sem limite diário, sem precisar da hora da rede.</translation>
    </message>
    <message>
        <source>Captions are written by your own service.</source>
        <translation>As legendas são escritas pelo seu próprio serviço.</translation>
    </message>
    <message>
        <source>Captions are written by the app&apos;s service.</source>
        <translation>As legendas são escritas pelo serviço do app.</translation>
    </message>
    <message>
        <source>No model list: %1</source>
        <translation>Sem lista de modelos: %1</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>Testando…</translation>
    </message>
</context>
<context>
    <name>ContextTextBox</name>
    <message>
        <source>e.g. first date anniversary in London</source>
        <translation>ex.: aniversário do primeiro encontro em Londres</translation>
    </message>
    <message>
        <source>Add detail</source>
        <translation>Adicionar detalhe</translation>
    </message>
</context>
<context>
    <name>CustomizeOptionalView</name>
    <message>
        <source>Off</source>
        <translation>Não</translation>
    </message>
</context>
<context>
    <name>DesktopPlatform</name>
    <message>
        <source>Browsing files is off</source>
        <translation>A seleção de arquivos está desativada</translation>
    </message>
    <message>
        <source>This build of Quillora cannot show the file dialog.</source>
        <translation>Esta versão do Quillora não consegue mostrar a janela de arquivos.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No software centre can open %1</source>
        <translation>Nenhuma central de programas consegue abrir %1</translation>
    </message>
</context>
<context>
    <name>GenerateButton</name>
    <message>
        <source>Generate Caption</source>
        <translation>Gerar legenda</translation>
    </message>
    <message>
        <source>Writing captions</source>
        <translation>Escrevendo legendas</translation>
    </message>
</context>
<context>
    <name>GenerateResultView</name>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Gerar de novo</translation>
    </message>
    <message>
        <source>Next caption</source>
        <translation>Próxima legenda</translation>
    </message>
    <message>
        <source>Previous caption</source>
        <translation>Legenda anterior</translation>
    </message>
    <message>
        <source>%1: fits</source>
        <translation>%1: cabe</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln characters too long</source>
        <translation>
            <numerusform>%1: %Ln caractere a mais</numerusform>
            <numerusform>%1: %Ln caracteres a mais</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln bytes too long</source>
        <translation>
            <numerusform>%1: %Ln byte a mais</numerusform>
            <numerusform>%1: %Ln bytes a mais</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hashtags too many</source>
        <translation>
            <numerusform>%1: %Ln hashtag a mais</numerusform>
            <numerusform>%1: %Ln hashtags a mais</numerusform>
        </translation>
    </message>
    <message>
        <source>+%1 links</source>
        <translation>+%1 links</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln links too many</source>
        <translation>
            <numerusform>%1: %Ln link a mais</numerusform>
            <numerusform>%1: %Ln links a mais</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 not allowed</source>
        <translation>%1: %2 não permitido</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>Rewritten for %1</source>
        <translation>Reescrita para %1</translation>
    </message>
    <message>
        <source>Alt text · photo %1 of %2</source>
        <translation>Texto alternativo · foto %1 de %2</translation>
    </message>
    <message>
        <source>No description came back for this photo. Tap to write one, or regenerate.</source>
        <translation>Nenhuma descrição voltou para esta foto. Toque para escrever uma ou gere de novo.</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>Texto alternativo</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>Legendas</translation>
    </message>
    <message>
        <source>Alt text, photo %1</source>
        <translation>Texto alternativo, foto %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>faltando</translation>
    </message>
    <message>
        <source>Alt text: tap a photo</source>
        <translation>Texto alternativo: toque numa foto</translation>
    </message>
    <message>
        <source>Descriptions missing</source>
        <translation>Faltam descrições</translation>
    </message>
    <message>
        <source>%1 of %2 descriptions missing</source>
        <translation>Faltam %1 de %2 descrições</translation>
    </message>
    <message>
        <source>Caption %1 of %2</source>
        <translation>Legenda %1 de %2</translation>
    </message>
</context>
<context>
    <name>GenerationErrors</name>
    <message>
        <source>The data couldn’t be written because it isn’t in the correct format: %1</source>
        <translation>Não foi possível gravar os dados porque não estão no formato correto: %1</translation>
    </message>
    <message>
        <source>The data couldn’t be read because it isn’t in the correct format: %1</source>
        <translation>Não foi possível ler os dados porque não estão no formato correto: %1</translation>
    </message>
    <message>
        <source>The request was cancelled before its reply arrived</source>
        <translation>A solicitação foi cancelada antes de a resposta chegar</translation>
    </message>
    <message>
        <source>The service address is not an absolute URL</source>
        <translation>O endereço do serviço não é uma URL absoluta</translation>
    </message>
    <message>
        <source>The service&apos;s reply is larger than %1 bytes</source>
        <translation>A resposta do serviço passa de %1 bytes</translation>
    </message>
    <message>
        <source>The service was still writing its reply after %1 s</source>
        <translation>O serviço ainda estava escrevendo a resposta após %1 s</translation>
    </message>
    <message>
        <source>The service sent nothing for %1 s</source>
        <translation>O serviço não enviou nada por %1 s</translation>
    </message>
    <message>
        <source>The service&apos;s reply stopped before its end</source>
        <translation>A resposta do serviço parou antes do fim</translation>
    </message>
    <message>
        <source>The reply stopped after 1 caption: %1</source>
        <translation>A resposta parou após 1 legenda: %1</translation>
    </message>
    <message numerus="yes">
        <source>The reply stopped after %n captions: %1</source>
        <translation>
            <numerusform>A resposta parou após %n legenda: %1</numerusform>
            <numerusform>A resposta parou após %n legendas: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No data</source>
        <translation>Sem dados</translation>
    </message>
    <message>
        <source>The service reported an error</source>
        <translation>O serviço informou um erro</translation>
    </message>
    <message>
        <source>The service reported an error: %1</source>
        <translation>O serviço informou um erro: %1</translation>
    </message>
    <message>
        <source>The service refused: %1</source>
        <translation>O serviço recusou: %1</translation>
    </message>
    <message>
        <source>The reply was cut off before the captions were complete (the model&apos;s output limit)</source>
        <translation>A resposta foi cortada antes de as legendas ficarem completas (limite de saída do modelo)</translation>
    </message>
    <message>
        <source>The service answered without captions</source>
        <translation>O serviço respondeu sem legendas</translation>
    </message>
    <message>
        <source>The generation was cancelled</source>
        <translation>A geração foi cancelada</translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>History</source>
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ajustes</translation>
    </message>
    <message>
        <source>Captions written before</source>
        <translation>Legendas escritas antes</translation>
    </message>
</context>
<context>
    <name>HistoryListModel</name>
    <message>
        <source>Today, %1</source>
        <translation>Hoje, %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <translation>Ontem, %1</translation>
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
        <translation>Histórico</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Limpar</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>Limpar histórico</translation>
    </message>
    <message>
        <source>Search captions</source>
        <translation>Buscar legendas</translation>
    </message>
    <message>
        <source>Delete %1, %2</source>
        <translation>Apagar %1, %2</translation>
    </message>
    <message>
        <source>The history could not be opened.</source>
        <translation>Não foi possível abrir o histórico.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>Nada encontrado.</translation>
    </message>
    <message>
        <source>Captions you generate are kept here.</source>
        <translation>As legendas que você gera ficam guardadas aqui.</translation>
    </message>
    <message>
        <source>Clear history?</source>
        <translation>Limpar o histórico?</translation>
    </message>
    <message>
        <source>Every saved caption will be removed from this device.</source>
        <translation>Todas as legendas salvas serão removidas deste dispositivo.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Saved captions</source>
        <translation>Legendas salvas</translation>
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
        <translation>Adicionar detalhe</translation>
    </message>
    <message>
        <source> (Optional)</source>
        <translation> (opcional)</translation>
    </message>
    <message>
        <source>Writing Options</source>
        <translation>Opções de escrita</translation>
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
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>Tom</translation>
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
        <translation>Solte fotos para adicioná-las</translation>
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
        <translation>Encurte seu texto para menos de %1 caracteres e tente de novo.</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Algo deu errado, tente mais tarde!</translation>
    </message>
    <message>
        <source>Please choose a photo, so let we know what to suggest captions for.</source>
        <translation>Escolha uma foto para sabermos para o que sugerir legendas.</translation>
    </message>
    <message>
        <source>The service is busy — trying again in %1 s</source>
        <translation>O serviço está ocupado — nova tentativa em %1 s</translation>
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
        <translation>Uma legenda escrita</translation>
    </message>
    <message numerus="yes">
        <source>%n captions written</source>
        <translation>
            <numerusform>%n legenda escrita</numerusform>
            <numerusform>%n legendas escritas</numerusform>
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
        <translation>Limpar</translation>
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
        <translation>Mudar ícone do app</translation>
    </message>
    <message>
        <source>App icon %1</source>
        <translation>Ícone do app %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Selecionar</translation>
    </message>
</context>
<context>
    <name>NavHeader</name>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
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
        <translation>Um selo abaixo de cada legenda mostra se ela cabe, contada do jeito que aquela rede conta.</translation>
    </message>
    <message>
        <source>Your server may allow more: type its limit.</source>
        <translation>Seu servidor pode permitir mais: digite o limite dele.</translation>
    </message>
    <message>
        <source>%1 server limit</source>
        <translation>Limite do servidor de %1</translation>
    </message>
</context>
<context>
    <name>NetworksViewController</name>
    <message>
        <source>%1 characters, most scripts and emoji count 2</source>
        <translation>%1 caracteres; a maioria das escritas e dos emojis conta 2</translation>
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
        <translation>emojis contam seus bytes</translation>
    </message>
    <message>
        <source>links count %1</source>
        <translation>links contam %1</translation>
    </message>
    <message>
        <source>at most %1 hashtags</source>
        <translation>no máximo %1 hashtags</translation>
    </message>
    <message>
        <source>at most %1 links</source>
        <translation>no máximo %1 links</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>sem %1</translation>
    </message>
    <message>
        <source> or </source>
        <translation> nem </translation>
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
        <translation>Deixe a IA escrever
suas legendas!</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <source>Photo %1, being prepared</source>
        <translation>Foto %1, em preparação</translation>
    </message>
    <message>
        <source>Photo %1</source>
        <translation>Foto %1</translation>
    </message>
    <message>
        <source>Remove photo %1</source>
        <translation>Remover a foto %1</translation>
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
        <translation>Procurar…</translation>
    </message>
    <message>
        <source>No photos in your Pictures folder yet.</source>
        <translation>Ainda não há fotos na sua pasta Imagens.</translation>
    </message>
    <message>
        <source>Choose photos from another folder with Browse…</source>
        <translation>Escolha fotos de outra pasta com Procurar…</translation>
    </message>
    <message>
        <source>Scroll photos</source>
        <translation>Rolar fotos</translation>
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
        <translation>Ajude-nos a crescer</translation>
    </message>
    <message>
        <source>Show your love by giving us
a review on the Appstore</source>
        <translation>Mostre seu carinho com
uma avaliação na App Store</translation>
    </message>
    <message>
        <source>OK, sure</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>No, thanks</source>
        <translation>Não, obrigado</translation>
    </message>
</context>
<context>
    <name>ResultCollectionCell</name>
    <message>
        <source>Caption</source>
        <translation>Legenda</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>Desfazer</translation>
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
        <translation>Editar legenda</translation>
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
        <translation>Nenhuma nova versão para %1 voltou: %2</translation>
    </message>
    <message>
        <source>The closest of %1 tries: still %2 over for %3</source>
        <translation>A melhor de %1 tentativas: ainda %2 a mais para %3</translation>
    </message>
    <message>
        <source>The closest of %1 tries still breaks a rule of %2</source>
        <translation>A melhor de %1 tentativas ainda quebra uma regra de %2</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>Algo deu errado, tente mais tarde!</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>Welcome to</source>
        <translation>Boas-vindas ao</translation>
    </message>
    <message>
        <source>Powered by</source>
        <translation>Com tecnologia de</translation>
    </message>
</context>
<context>
    <name>SaveButton</name>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
</context>
<context>
    <name>ScrollPage</name>
    <message>
        <source>Scroll</source>
        <translation>Rolar</translation>
    </message>
</context>
<context>
    <name>ServiceKeyStorage</name>
    <message>
        <source>The key could not be removed from the keyring (%1).</source>
        <translation>Não foi possível remover a chave do chaveiro (%1).</translation>
    </message>
    <message>
        <source>The key could not be removed from its file (%1).</source>
        <translation>Não foi possível remover a chave do arquivo (%1).</translation>
    </message>
    <message>
        <source>The key was kept in a keyring this build cannot reach.</source>
        <translation>A chave está num chaveiro que esta versão não alcança.</translation>
    </message>
    <message>
        <source>The keyring did not give the key (%1).</source>
        <translation>O chaveiro não entregou a chave (%1).</translation>
    </message>
    <message>
        <source>The key&apos;s file could not be read (%1).</source>
        <translation>Não foi possível ler o arquivo da chave (%1).</translation>
    </message>
    <message>
        <source>The keyring could not keep the key (%1): it is kept in a file only you can read.</source>
        <translation>O chaveiro não conseguiu guardar a chave (%1): ela fica num arquivo que só você pode ler.</translation>
    </message>
    <message>
        <source>The key could not be saved (%1). It is used until Quillora quits.</source>
        <translation>Não foi possível salvar a chave (%1). Ela será usada até o Quillora fechar.</translation>
    </message>
</context>
<context>
    <name>ServiceProbe</name>
    <message>
        <source>Server not found: %1</source>
        <translation>Servidor não encontrado: %1</translation>
    </message>
    <message>
        <source>Connection refused by %1</source>
        <translation>Conexão recusada por %1</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>O servidor fechou a conexão</translation>
    </message>
    <message>
        <source>Secure connection failed: %1</source>
        <translation>Falha na conexão segura: %1</translation>
    </message>
    <message>
        <source>No answer in time</source>
        <translation>Sem resposta a tempo</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>Sem resposta em %1 s</translation>
    </message>
    <message>
        <source>No service address</source>
        <translation>Sem endereço do serviço</translation>
    </message>
    <message>
        <source>The service answered, but not with a chat reply</source>
        <translation>O serviço respondeu, mas não com uma resposta de chat</translation>
    </message>
    <message>
        <source>The service answered with no reply</source>
        <translation>O serviço respondeu sem conteúdo</translation>
    </message>
    <message>
        <source>The service lists no models</source>
        <translation>O serviço não lista modelos</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it streams its replies, so captions show as they are written</source>
        <translation>Conectado: %1 respondeu a uma solicitação com foto em %L2 ms; ele transmite as respostas, então as legendas aparecem enquanto são escritas</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it sends whole replies (no streaming), so captions show when all are written</source>
        <translation>Conectado: %1 respondeu a uma solicitação com foto em %L2 ms; ele envia respostas inteiras (sem streaming), então as legendas aparecem quando todas estiverem escritas</translation>
    </message>
</context>
<context>
    <name>ServiceRequest</name>
    <message>
        <source>The service redirected to %1; enter that address as the endpoint</source>
        <translation>O serviço redirecionou para %1; digite esse endereço como endpoint</translation>
    </message>
</context>
<context>
    <name>ServiceTrouble</name>
    <message>
        <source>The server takes at most %1 photo(s) per request: choose fewer photos, or raise the server&apos;s limit (vLLM: --limit-mm-per-prompt)</source>
        <translation>O servidor aceita no máximo %1 foto(s) por solicitação: escolha menos fotos ou aumente o limite do servidor (vLLM: --limit-mm-per-prompt)</translation>
    </message>
    <message>
        <source>The server is still loading its model: try again in a moment</source>
        <translation>O servidor ainda está carregando o modelo: tente de novo daqui a pouco</translation>
    </message>
    <message>
        <source>The service did not accept the key: check the key in Settings → Caption service</source>
        <translation>O serviço não aceitou a chave: confira a chave em Ajustes → Serviço de legendas</translation>
    </message>
    <message>
        <source>The model does not read images: choose a model that does (a vision model)</source>
        <translation>O modelo não lê imagens: escolha um que leia (um modelo de visão)</translation>
    </message>
    <message>
        <source>The service does not know the model: check its name</source>
        <translation>O serviço não conhece o modelo: confira o nome</translation>
    </message>
    <message>
        <source>The service does not know the model &quot;%1&quot;: check its name (Load models lists the ones it has)</source>
        <translation>O serviço não conhece o modelo “%1”: confira o nome (Carregar modelos lista os que ele tem)</translation>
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
        <translation>Mudar ícone do app</translation>
    </message>
    <message>
        <source>CAPTIONS</source>
        <translation>LEGENDAS</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>Redes</translation>
    </message>
    <message>
        <source>OUR APPS</source>
        <translation>NOSSOS APPS</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>SOBRE</translation>
    </message>
    <message>
        <source>SERVICE</source>
        <translation>SERVIÇO</translation>
    </message>
    <message>
        <source>Caption service</source>
        <translation>Serviço de legendas</translation>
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
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copiado</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Copiar link</translation>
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
        <translation>Público</translation>
    </message>
</context>
<context>
    <name>ToneOptionModalView</name>
    <message>
        <source>Mood</source>
        <translation>Tom</translation>
    </message>
</context>
</TS>
