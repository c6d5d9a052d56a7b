<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>AddPhotoCell</name>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>写真を追加</translation>
    </message>
</context>
<context>
    <name>AddPhotoView</name>
    <message>
        <source>Add photos (%1/%2)</source>
        <translation>写真を追加（%1/%2）</translation>
    </message>
</context>
<context>
    <name>BaseViewController</name>
    <message>
        <source>Yes</source>
        <translation>はい</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>お知らせ</translation>
    </message>
</context>
<context>
    <name>CaptionServiceSettings</name>
    <message>
        <source>Enter an address starting with http:// or https://</source>
        <translation>http:// または https:// で始まるアドレスを入力してください</translation>
    </message>
    <message>
        <source>The address has no server name</source>
        <translation>アドレスにサーバー名がありません</translation>
    </message>
    <message>
        <source>Enter the service&apos;s address first: a key is kept for one address.</source>
        <translation>先にサービスのアドレスを入力してください。キーは 1 つのアドレスごとに保存されます。</translation>
    </message>
</context>
<context>
    <name>CaptionServiceView</name>
    <message>
        <source>Caption service</source>
        <translation>キャプションサービス</translation>
    </message>
    <message>
        <source> Any OpenAI-compatible chat service that reads images will do, on the web or on this computer.</source>
        <translation> 画像を読める OpenAI 互換のチャットサービスなら、Web 上でもこのコンピューター上でも使えます。</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>エンドポイント</translation>
    </message>
    <message>
        <source>Plain http: your key and photos would travel unencrypted to this server.</source>
        <translation>暗号化なしの http です。キーと写真が暗号化されずにこのサーバーへ送られます。</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>The configured model</source>
        <translation>設定済みのモデル</translation>
    </message>
    <message>
        <source>Loading models…</source>
        <translation>モデルを読み込み中…</translation>
    </message>
    <message>
        <source>Load models</source>
        <translation>モデルを読み込む</translation>
    </message>
    <message>
        <source>Use model %1</source>
        <translation>モデル %1 を使う</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>API キー</translation>
    </message>
    <message>
        <source>Hide the key</source>
        <translation>キーを隠す</translation>
    </message>
    <message>
        <source>Show the key</source>
        <translation>キーを表示</translation>
    </message>
    <message>
        <source>Keep key</source>
        <translation>キーを残す</translation>
    </message>
    <message>
        <source>Clear key</source>
        <translation>キーを消去</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>テスト中…</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>接続をテスト</translation>
    </message>
    <message>
        <source>Use the app&apos;s service</source>
        <translation>アプリのサービスを使う</translation>
    </message>
</context>
<context>
    <name>CaptionServiceViewController</name>
    <message>
        <source>The key is kept in your desktop&apos;s keyring.</source>
        <translation>キーはデスクトップのキーリングに保存されます。</translation>
    </message>
    <message>
        <source>No keyring answered: the key is kept in a file only you can read.</source>
        <translation>キーリングが応答しません。キーはあなただけが読めるファイルに保存されます。</translation>
    </message>
    <message>
        <source>Leave empty for a local service without a key.</source>
        <translation>キー不要のローカルサービスなら空欄のままにします。</translation>
    </message>
    <message>
        <source>The key was entered for %1. Keep it for %2?</source>
        <translation>このキーは %1 用に入力されました。%2 でも使いますか？</translation>
    </message>
    <message>
        <source>Captions are written by your own service: no daily limit, no network time needed.</source>
        <translation>キャプションはご自身のサービスが書きます。1 日の上限もネットワーク時刻も不要です。</translation>
    </message>
    <message>
        <source>Captions are written by your own service.</source>
        <translation>キャプションはご自身のサービスが書きます。</translation>
    </message>
    <message>
        <source>Captions are written by the app&apos;s service.</source>
        <translation>キャプションはアプリのサービスが書きます。</translation>
    </message>
    <message>
        <source>No model list: %1</source>
        <translation>モデル一覧がありません：%1</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>テスト中…</translation>
    </message>
</context>
<context>
    <name>ContextTextBox</name>
    <message>
        <source>e.g. first date anniversary in London</source>
        <translation>例：ロンドンで初デート記念日</translation>
    </message>
    <message>
        <source>Add detail</source>
        <translation>詳細を追加</translation>
    </message>
</context>
<context>
    <name>CustomizeOptionalView</name>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
</context>
<context>
    <name>DesktopPlatform</name>
    <message>
        <source>Browsing files is off</source>
        <translation>ファイルの参照はオフです</translation>
    </message>
    <message>
        <source>This build of Quillora cannot show the file dialog.</source>
        <translation>この Quillora ではファイルダイアログを表示できません。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No software centre can open %1</source>
        <translation>%1 を開けるソフトウェアセンターがありません</translation>
    </message>
</context>
<context>
    <name>GenerateButton</name>
    <message>
        <source>Generate Caption</source>
        <translation>キャプションを生成</translation>
    </message>
    <message>
        <source>Writing captions</source>
        <translation>キャプションを作成中</translation>
    </message>
</context>
<context>
    <name>GenerateResultView</name>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>再生成</translation>
    </message>
    <message>
        <source>Next caption</source>
        <translation>次のキャプション</translation>
    </message>
    <message>
        <source>Previous caption</source>
        <translation>前のキャプション</translation>
    </message>
    <message>
        <source>%1: fits</source>
        <translation>%1：収まります</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln characters too long</source>
        <translation>
            <numerusform>%1：%Ln 文字オーバー</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln bytes too long</source>
        <translation>
            <numerusform>%1：%Ln バイトオーバー</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hashtags too many</source>
        <translation>
            <numerusform>%1：ハッシュタグが %Ln 個多すぎます</numerusform>
        </translation>
    </message>
    <message>
        <source>+%1 links</source>
        <translation>+%1 リンク</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln links too many</source>
        <translation>
            <numerusform>%1：リンクが %Ln 個多すぎます</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 not allowed</source>
        <translation>%1：%2 は使えません</translation>
    </message>
    <message>
        <source> and </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Rewritten for %1</source>
        <translation>%1 向けに書き直し</translation>
    </message>
    <message>
        <source>Alt text · photo %1 of %2</source>
        <translation>代替テキスト · 写真 %1/%2</translation>
    </message>
    <message>
        <source>No description came back for this photo. Tap to write one, or regenerate.</source>
        <translation>この写真の説明が返ってきませんでした。タップして書くか、再生成してください。</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>代替テキスト</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>キャプション</translation>
    </message>
    <message>
        <source>Alt text, photo %1</source>
        <translation>代替テキスト、写真 %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Alt text: tap a photo</source>
        <translation>代替テキスト：写真をタップ</translation>
    </message>
    <message>
        <source>Descriptions missing</source>
        <translation>説明がありません</translation>
    </message>
    <message>
        <source>%1 of %2 descriptions missing</source>
        <translation>%2 件中 %1 件の説明がありません</translation>
    </message>
    <message>
        <source>Caption %1 of %2</source>
        <translation>キャプション %1/%2</translation>
    </message>
</context>
<context>
    <name>GenerationErrors</name>
    <message>
        <source>The data couldn’t be written because it isn’t in the correct format: %1</source>
        <translation>正しい形式ではないため、データを書き込めませんでした：%1</translation>
    </message>
    <message>
        <source>The data couldn’t be read because it isn’t in the correct format: %1</source>
        <translation>正しい形式ではないため、データを読み込めませんでした：%1</translation>
    </message>
    <message>
        <source>The request was cancelled before its reply arrived</source>
        <translation>応答が届く前にリクエストがキャンセルされました</translation>
    </message>
    <message>
        <source>The service address is not an absolute URL</source>
        <translation>サービスのアドレスが絶対 URL ではありません</translation>
    </message>
    <message>
        <source>The service&apos;s reply is larger than %1 bytes</source>
        <translation>サービスの応答が %1 バイトを超えています</translation>
    </message>
    <message>
        <source>The service was still writing its reply after %1 s</source>
        <translation>%1 秒たってもサービスが応答を書き終えていません</translation>
    </message>
    <message>
        <source>The service sent nothing for %1 s</source>
        <translation>サービスから %1 秒間何も届きません</translation>
    </message>
    <message>
        <source>The service&apos;s reply stopped before its end</source>
        <translation>サービスの応答が途中で止まりました</translation>
    </message>
    <message>
        <source>The reply stopped after 1 caption: %1</source>
        <translation>応答がキャプション 1 件で止まりました：%1</translation>
    </message>
    <message numerus="yes">
        <source>The reply stopped after %n captions: %1</source>
        <translation>
            <numerusform>応答がキャプション %n 件で止まりました：%1</numerusform>
        </translation>
    </message>
    <message>
        <source>No data</source>
        <translation>データがありません</translation>
    </message>
    <message>
        <source>The service reported an error</source>
        <translation>サービスがエラーを報告しました</translation>
    </message>
    <message>
        <source>The service reported an error: %1</source>
        <translation>サービスがエラーを報告しました：%1</translation>
    </message>
    <message>
        <source>The service refused: %1</source>
        <translation>サービスが拒否しました：%1</translation>
    </message>
    <message>
        <source>The reply was cut off before the captions were complete (the model&apos;s output limit)</source>
        <translation>キャプションが揃う前に応答が打ち切られました（モデルの出力上限）</translation>
    </message>
    <message>
        <source>The service answered without captions</source>
        <translation>サービスの応答にキャプションがありません</translation>
    </message>
    <message>
        <source>The generation was cancelled</source>
        <translation>生成がキャンセルされました</translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Captions written before</source>
        <translation>以前に作成したキャプション</translation>
    </message>
</context>
<context>
    <name>HistoryListModel</name>
    <message>
        <source>Today, %1</source>
        <translation>今日 %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <translation>昨日 %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>d MMM</source>
        <comment>date in this year</comment>
        <translation>M月d日</translation>
    </message>
    <message>
        <source>d MMM yyyy</source>
        <comment>date in another year</comment>
        <translation>yyyy年M月d日</translation>
    </message>
</context>
<context>
    <name>HistoryView</name>
    <message>
        <source>History</source>
        <translation>履歴</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>履歴を消去</translation>
    </message>
    <message>
        <source>Search captions</source>
        <translation>キャプションを検索</translation>
    </message>
    <message>
        <source>Delete %1, %2</source>
        <translation>%1（%2）を削除</translation>
    </message>
    <message>
        <source>The history could not be opened.</source>
        <translation>履歴を開けませんでした。</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>見つかりませんでした。</translation>
    </message>
    <message>
        <source>Captions you generate are kept here.</source>
        <translation>生成したキャプションはここに保存されます。</translation>
    </message>
    <message>
        <source>Clear history?</source>
        <translation>履歴を消去しますか？</translation>
    </message>
    <message>
        <source>Every saved caption will be removed from this device.</source>
        <translation>保存されたキャプションはすべてこのデバイスから削除されます。</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Saved captions</source>
        <translation>保存したキャプション</translation>
    </message>
</context>
<context>
    <name>HistoryViewController</name>
    <message>
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Add detail</source>
        <translation>詳細を追加</translation>
    </message>
    <message>
        <source> (Optional)</source>
        <translation>（任意）</translation>
    </message>
    <message>
        <source>Writing Options</source>
        <translation>文章のオプション</translation>
    </message>
    <message>
        <source>Emojis</source>
        <translation>絵文字</translation>
    </message>
    <message>
        <source>Hashtags</source>
        <translation>ハッシュタグ</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>長さ</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>雰囲気</translation>
    </message>
    <message>
        <source>Audience</source>
        <translation>対象</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Drop photos to add them</source>
        <translation>写真をドロップして追加</translation>
    </message>
</context>
<context>
    <name>HomeViewController</name>
    <message>
        <source>Notification</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>Shorten your text to under %1 characters and try again.</source>
        <translation>テキストを %1 文字未満に短くして、もう一度お試しください。</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>問題が発生しました。後でもう一度お試しください。</translation>
    </message>
    <message>
        <source>Please choose a photo, so let we know what to suggest captions for.</source>
        <translation>キャプションを提案するために、写真を選んでください。</translation>
    </message>
    <message>
        <source>The service is busy — trying again in %1 s</source>
        <translation>サービスが混み合っています。%1 秒後に再試行します</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>One caption written</source>
        <translation>キャプションを1件作成しました</translation>
    </message>
    <message numerus="yes">
        <source>%n captions written</source>
        <translation>
            <numerusform>キャプションを%n件作成しました</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LanguageModalView</name>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>言語</translation>
    </message>
</context>
<context>
    <name>LogoView</name>
    <message>
        <source>Change App Icon</source>
        <translation>アプリアイコンを変更</translation>
    </message>
    <message>
        <source>App icon %1</source>
        <translation>アプリアイコン %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>選択</translation>
    </message>
</context>
<context>
    <name>NavHeader</name>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
</context>
<context>
    <name>NetworksView</name>
    <message>
        <source>Networks</source>
        <translation>SNS</translation>
    </message>
    <message>
        <source>A badge under each caption says whether it fits, counted the way that network counts.</source>
        <translation>各キャプションの下のバッジで、その SNS の数え方で収まるかどうかがわかります。</translation>
    </message>
    <message>
        <source>Your server may allow more: type its limit.</source>
        <translation>サーバーではもっと多く使えるかもしれません。上限を入力してください。</translation>
    </message>
    <message>
        <source>%1 server limit</source>
        <translation>%1 のサーバー上限</translation>
    </message>
</context>
<context>
    <name>NetworksViewController</name>
    <message>
        <source>%1 characters, most scripts and emoji count 2</source>
        <translation>%1 文字（多くの文字と絵文字は 2 文字として数えます）</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 文字</translation>
    </message>
    <message>
        <source>emoji count their bytes</source>
        <translation>絵文字はバイト数で数えます</translation>
    </message>
    <message>
        <source>links count %1</source>
        <translation>リンクは %1 文字</translation>
    </message>
    <message>
        <source>at most %1 hashtags</source>
        <translation>ハッシュタグは %1 個まで</translation>
    </message>
    <message>
        <source>at most %1 links</source>
        <translation>リンクは %1 個まで</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>%1 は使用不可</translation>
    </message>
    <message>
        <source> or </source>
        <translation>、</translation>
    </message>
    <message>
        <source>title %1</source>
        <translation>タイトル %1</translation>
    </message>
    <message>
        <source>alt text %1</source>
        <translation>代替テキスト %1</translation>
    </message>
</context>
<context>
    <name>OnBoardingV1View</name>
    <message>
        <source>Continue</source>
        <translation>続ける</translation>
    </message>
</context>
<context>
    <name>OnboardingV1Cell</name>
    <message>
        <source>Let’s AI generate
your captions!</source>
        <translation>AI にキャプションを
書いてもらいましょう！</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <source>Photo %1, being prepared</source>
        <translation>写真 %1（準備中）</translation>
    </message>
    <message>
        <source>Photo %1</source>
        <translation>写真 %1</translation>
    </message>
    <message>
        <source>Remove photo %1</source>
        <translation>写真 %1 を削除</translation>
    </message>
</context>
<context>
    <name>PhotoLibrarySheet</name>
    <message>
        <source>Photos</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>参照…</translation>
    </message>
    <message>
        <source>No photos in your Pictures folder yet.</source>
        <translation>ピクチャフォルダーにまだ写真がありません。</translation>
    </message>
    <message>
        <source>Choose photos from another folder with Browse…</source>
        <translation>「参照…」でほかのフォルダーから写真を選べます。</translation>
    </message>
    <message>
        <source>Scroll photos</source>
        <translation>写真をスクロール</translation>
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
        <translation>応援してください</translation>
    </message>
    <message>
        <source>Show your love by giving us
a review on the Appstore</source>
        <translation>App Store でのレビューで
応援していただけると嬉しいです</translation>
    </message>
    <message>
        <source>OK, sure</source>
        <translation>いいですよ</translation>
    </message>
    <message>
        <source>No, thanks</source>
        <translation>今はしない</translation>
    </message>
</context>
<context>
    <name>ResultCollectionCell</name>
    <message>
        <source>Caption</source>
        <translation>キャプション</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>完了</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Fit for %1</source>
        <translation>%1 に合わせる</translation>
    </message>
    <message>
        <source>Edit caption</source>
        <translation>キャプションを編集</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
</context>
<context>
    <name>ResultFitFlow</name>
    <message>
        <source>No rewrite for %1 came back: %2</source>
        <translation>%1 向けの書き直しが返ってきませんでした：%2</translation>
    </message>
    <message>
        <source>The closest of %1 tries: still %2 over for %3</source>
        <translation>%1 回試した中で最も近いもの：%3 にはまだ %2 オーバー</translation>
    </message>
    <message>
        <source>The closest of %1 tries still breaks a rule of %2</source>
        <translation>%1 回試した中で最も近いものも %2 のルールに反しています</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>問題が発生しました。後でもう一度お試しください。</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>Welcome to</source>
        <translation>ようこそ</translation>
    </message>
    <message>
        <source>Powered by</source>
        <translation>Powered by</translation>
    </message>
</context>
<context>
    <name>SaveButton</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>ScrollPage</name>
    <message>
        <source>Scroll</source>
        <translation>スクロール</translation>
    </message>
</context>
<context>
    <name>ServiceKeyStorage</name>
    <message>
        <source>The key could not be removed from the keyring (%1).</source>
        <translation>キーリングからキーを削除できませんでした（%1）。</translation>
    </message>
    <message>
        <source>The key could not be removed from its file (%1).</source>
        <translation>ファイルからキーを削除できませんでした（%1）。</translation>
    </message>
    <message>
        <source>The key was kept in a keyring this build cannot reach.</source>
        <translation>キーは、このビルドから使えないキーリングに保存されています。</translation>
    </message>
    <message>
        <source>The keyring did not give the key (%1).</source>
        <translation>キーリングがキーを渡しませんでした（%1）。</translation>
    </message>
    <message>
        <source>The key&apos;s file could not be read (%1).</source>
        <translation>キーのファイルを読めませんでした（%1）。</translation>
    </message>
    <message>
        <source>The keyring could not keep the key (%1): it is kept in a file only you can read.</source>
        <translation>キーリングにキーを保存できませんでした（%1）。あなただけが読めるファイルに保存されます。</translation>
    </message>
    <message>
        <source>The key could not be saved (%1). It is used until Quillora quits.</source>
        <translation>キーを保存できませんでした（%1）。Quillora を終了するまで使われます。</translation>
    </message>
</context>
<context>
    <name>ServiceProbe</name>
    <message>
        <source>Server not found: %1</source>
        <translation>サーバーが見つかりません：%1</translation>
    </message>
    <message>
        <source>Connection refused by %1</source>
        <translation>%1 に接続を拒否されました</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>サーバーが接続を閉じました</translation>
    </message>
    <message>
        <source>Secure connection failed: %1</source>
        <translation>安全な接続に失敗しました：%1</translation>
    </message>
    <message>
        <source>No answer in time</source>
        <translation>時間内に応答がありません</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>%1 秒以内に応答がありません</translation>
    </message>
    <message>
        <source>No service address</source>
        <translation>サービスのアドレスがありません</translation>
    </message>
    <message>
        <source>The service answered, but not with a chat reply</source>
        <translation>サービスは応答しましたが、チャットの応答ではありません</translation>
    </message>
    <message>
        <source>The service answered with no reply</source>
        <translation>サービスの応答が空です</translation>
    </message>
    <message>
        <source>The service lists no models</source>
        <translation>サービスにモデルがありません</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it streams its replies, so captions show as they are written</source>
        <translation>接続しました：%1 が写真付きのリクエストに %L2 ms で応答しました。応答はストリーミングされるため、キャプションは書かれるそばから表示されます</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it sends whole replies (no streaming), so captions show when all are written</source>
        <translation>接続しました：%1 が写真付きのリクエストに %L2 ms で応答しました。応答は一括で届く（ストリーミングなし）ため、キャプションはすべて書き終えてから表示されます</translation>
    </message>
</context>
<context>
    <name>ServiceRequest</name>
    <message>
        <source>The service redirected to %1; enter that address as the endpoint</source>
        <translation>サービスが %1 にリダイレクトしました。そのアドレスをエンドポイントに入力してください</translation>
    </message>
</context>
<context>
    <name>ServiceTrouble</name>
    <message>
        <source>The server takes at most %1 photo(s) per request: choose fewer photos, or raise the server&apos;s limit (vLLM: --limit-mm-per-prompt)</source>
        <translation>このサーバーは 1 回のリクエストで写真を %1 枚までしか受け付けません。写真を減らすか、サーバーの上限を上げてください（vLLM: --limit-mm-per-prompt）</translation>
    </message>
    <message>
        <source>The server is still loading its model: try again in a moment</source>
        <translation>サーバーはまだモデルを読み込み中です。少ししてからもう一度お試しください</translation>
    </message>
    <message>
        <source>The service did not accept the key: check the key in Settings → Caption service</source>
        <translation>サービスがキーを受け付けませんでした。設定 → キャプションサービスでキーを確認してください</translation>
    </message>
    <message>
        <source>The model does not read images: choose a model that does (a vision model)</source>
        <translation>このモデルは画像を読めません。画像を読めるモデル（ビジョンモデル）を選んでください</translation>
    </message>
    <message>
        <source>The service does not know the model: check its name</source>
        <translation>サービスがモデルを認識しません。名前を確認してください</translation>
    </message>
    <message>
        <source>The service does not know the model &quot;%1&quot;: check its name (Load models lists the ones it has)</source>
        <translation>サービスがモデル「%1」を認識しません。名前を確認してください（「モデルを読み込む」で一覧を表示できます）</translation>
    </message>
</context>
<context>
    <name>SettingView</name>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
</context>
<context>
    <name>SettingViewController</name>
    <message>
        <source>APP</source>
        <translation>アプリ</translation>
    </message>
    <message>
        <source>Change app icon</source>
        <translation>アプリアイコンを変更</translation>
    </message>
    <message>
        <source>CAPTIONS</source>
        <translation>キャプション</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>SNS</translation>
    </message>
    <message>
        <source>OUR APPS</source>
        <translation>私たちのアプリ</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>SERVICE</source>
        <translation>サービス</translation>
    </message>
    <message>
        <source>Caption service</source>
        <translation>キャプションサービス</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>代替テキスト</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>コピーしました</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>リンクをコピー</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>メール</translation>
    </message>
</context>
<context>
    <name>TargetAudienceModalView</name>
    <message>
        <source>Audience</source>
        <translation>対象</translation>
    </message>
</context>
<context>
    <name>ToneOptionModalView</name>
    <message>
        <source>Mood</source>
        <translation>雰囲気</translation>
    </message>
</context>
</TS>
