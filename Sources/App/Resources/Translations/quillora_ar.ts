<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>AddPhotoCell</name>
    <message>
        <source>Add</source>
        <translation>إضافة</translation>
    </message>
    <message>
        <source>Add photos</source>
        <translation>إضافة صور</translation>
    </message>
</context>
<context>
    <name>AddPhotoView</name>
    <message>
        <source>Add photos (%1/%2)</source>
        <translation>إضافة صور (%1/%2)</translation>
    </message>
</context>
<context>
    <name>BaseViewController</name>
    <message>
        <source>Yes</source>
        <translation>نعم</translation>
    </message>
    <message>
        <source>Notification</source>
        <translation>تنبيه</translation>
    </message>
</context>
<context>
    <name>CaptionServiceSettings</name>
    <message>
        <source>Enter an address starting with http:// or https://</source>
        <translation>أدخل عنوانًا يبدأ بـ http:// أو https://</translation>
    </message>
    <message>
        <source>The address has no server name</source>
        <translation>لا يحتوي العنوان على اسم خادم</translation>
    </message>
    <message>
        <source>Enter the service&apos;s address first: a key is kept for one address.</source>
        <translation>أدخل عنوان الخدمة أولًا: يُحفظ كل مفتاح لعنوان واحد.</translation>
    </message>
</context>
<context>
    <name>CaptionServiceView</name>
    <message>
        <source>Caption service</source>
        <translation>خدمة التعليقات</translation>
    </message>
    <message>
        <source> Any OpenAI-compatible chat service that reads images will do, on the web or on this computer.</source>
        <translation> تصلح أي خدمة دردشة متوافقة مع OpenAI تقرأ الصور، على الويب أو على هذا الحاسوب.</translation>
    </message>
    <message>
        <source>Endpoint</source>
        <translation>نقطة الوصول</translation>
    </message>
    <message>
        <source>Plain http: your key and photos would travel unencrypted to this server.</source>
        <translation>اتصال http عادي: سيصل مفتاحك وصورك إلى هذا الخادم دون تشفير.</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>النموذج</translation>
    </message>
    <message>
        <source>The configured model</source>
        <translation>النموذج المضبوط</translation>
    </message>
    <message>
        <source>Loading models…</source>
        <translation>جارٍ تحميل النماذج…</translation>
    </message>
    <message>
        <source>Load models</source>
        <translation>تحميل النماذج</translation>
    </message>
    <message>
        <source>Use model %1</source>
        <translation>استخدام النموذج %1</translation>
    </message>
    <message>
        <source>API key</source>
        <translation>مفتاح API</translation>
    </message>
    <message>
        <source>Hide the key</source>
        <translation>إخفاء المفتاح</translation>
    </message>
    <message>
        <source>Show the key</source>
        <translation>إظهار المفتاح</translation>
    </message>
    <message>
        <source>Keep key</source>
        <translation>الإبقاء على المفتاح</translation>
    </message>
    <message>
        <source>Clear key</source>
        <translation>مسح المفتاح</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>جارٍ الاختبار…</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>اختبار الاتصال</translation>
    </message>
    <message>
        <source>Use the app&apos;s service</source>
        <translation>استخدام خدمة التطبيق</translation>
    </message>
</context>
<context>
    <name>CaptionServiceViewController</name>
    <message>
        <source>The key is kept in your desktop&apos;s keyring.</source>
        <translation>يُحفظ المفتاح في سلسلة مفاتيح سطح المكتب.</translation>
    </message>
    <message>
        <source>No keyring answered: the key is kept in a file only you can read.</source>
        <translation>لم تستجب أي سلسلة مفاتيح: يُحفظ المفتاح في ملف لا يقرؤه سواك.</translation>
    </message>
    <message>
        <source>Leave empty for a local service without a key.</source>
        <translation>اتركه فارغًا لخدمة محلية بلا مفتاح.</translation>
    </message>
    <message>
        <source>The key was entered for %1. Keep it for %2?</source>
        <translation>أُدخل المفتاح لـ %1. هل تُبقيه لـ %2؟</translation>
    </message>
    <message>
        <source>Captions are written by your own service: no daily limit, no network time needed.</source>
        <translation>تكتب خدمتك الخاصة التعليقات: بلا حد يومي ودون الحاجة إلى وقت الشبكة.</translation>
    </message>
    <message>
        <source>Captions are written by your own service.</source>
        <translation>تكتب خدمتك الخاصة التعليقات.</translation>
    </message>
    <message>
        <source>Captions are written by the app&apos;s service.</source>
        <translation>تكتب خدمة التطبيق التعليقات.</translation>
    </message>
    <message>
        <source>No model list: %1</source>
        <translation>لا توجد قائمة نماذج: %1</translation>
    </message>
    <message>
        <source>Testing…</source>
        <translation>جارٍ الاختبار…</translation>
    </message>
</context>
<context>
    <name>ContextTextBox</name>
    <message>
        <source>e.g. first date anniversary in London</source>
        <translation>مثلًا: ذكرى أول موعد في لندن</translation>
    </message>
    <message>
        <source>Add detail</source>
        <translation>أضف تفاصيل</translation>
    </message>
</context>
<context>
    <name>CustomizeOptionalView</name>
    <message>
        <source>Off</source>
        <translation>إيقاف</translation>
    </message>
</context>
<context>
    <name>DesktopPlatform</name>
    <message>
        <source>Browsing files is off</source>
        <translation>تصفح الملفات متوقف</translation>
    </message>
    <message>
        <source>This build of Quillora cannot show the file dialog.</source>
        <translation>لا يستطيع هذا الإصدار من Quillora عرض نافذة الملفات.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>حسنًا</translation>
    </message>
    <message>
        <source>No software centre can open %1</source>
        <translation>لا يوجد مركز برمجيات يستطيع فتح %1</translation>
    </message>
</context>
<context>
    <name>GenerateButton</name>
    <message>
        <source>Generate Caption</source>
        <translation>إنشاء تعليق</translation>
    </message>
    <message>
        <source>Writing captions</source>
        <translation>جارٍ كتابة التعليقات</translation>
    </message>
</context>
<context>
    <name>GenerateResultView</name>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>إعادة الإنشاء</translation>
    </message>
    <message>
        <source>Next caption</source>
        <translation>التعليق التالي</translation>
    </message>
    <message>
        <source>Previous caption</source>
        <translation>التعليق السابق</translation>
    </message>
    <message>
        <source>%1: fits</source>
        <translation>%1: مناسب</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln characters too long</source>
        <translation>
            <numerusform>%1: أطول بـ %Ln حرف</numerusform>
            <numerusform>%1: أطول بحرف واحد</numerusform>
            <numerusform>%1: أطول بحرفين</numerusform>
            <numerusform>%1: أطول بـ %Ln أحرف</numerusform>
            <numerusform>%1: أطول بـ %Ln حرفًا</numerusform>
            <numerusform>%1: أطول بـ %Ln حرف</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln bytes too long</source>
        <translation>
            <numerusform>%1: أكبر بـ %Ln بايت</numerusform>
            <numerusform>%1: أكبر ببايت واحد</numerusform>
            <numerusform>%1: أكبر ببايتين</numerusform>
            <numerusform>%1: أكبر بـ %Ln بايتات</numerusform>
            <numerusform>%1: أكبر بـ %Ln بايتًا</numerusform>
            <numerusform>%1: أكبر بـ %Ln بايت</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln hashtags too many</source>
        <translation>
            <numerusform>%1: %Ln وسم زائد</numerusform>
            <numerusform>%1: وسم واحد زائد</numerusform>
            <numerusform>%1: وسمان زائدان</numerusform>
            <numerusform>%1: %Ln وسوم زائدة</numerusform>
            <numerusform>%1: %Ln وسمًا زائدًا</numerusform>
            <numerusform>%1: %Ln وسم زائد</numerusform>
        </translation>
    </message>
    <message>
        <source>+%1 links</source>
        <translation>+%1 روابط</translation>
    </message>
    <message numerus="yes">
        <source>%1: %Ln links too many</source>
        <translation>
            <numerusform>%1: %Ln رابط زائد</numerusform>
            <numerusform>%1: رابط واحد زائد</numerusform>
            <numerusform>%1: رابطان زائدان</numerusform>
            <numerusform>%1: %Ln روابط زائدة</numerusform>
            <numerusform>%1: %Ln رابطًا زائدًا</numerusform>
            <numerusform>%1: %Ln رابط زائد</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2 not allowed</source>
        <translation>%1: %2 غير مسموح</translation>
    </message>
    <message>
        <source> and </source>
        <translation> و</translation>
    </message>
    <message>
        <source>Rewritten for %1</source>
        <translation>أُعيدت كتابته لـ %1</translation>
    </message>
    <message>
        <source>Alt text · photo %1 of %2</source>
        <translation>النص البديل · الصورة %1 من %2</translation>
    </message>
    <message>
        <source>No description came back for this photo. Tap to write one, or regenerate.</source>
        <translation>لم يصل وصف لهذه الصورة. انقر لكتابة وصف أو أعد الإنشاء.</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>النص البديل</translation>
    </message>
    <message>
        <source>Captions</source>
        <translation>التعليقات</translation>
    </message>
    <message>
        <source>Alt text, photo %1</source>
        <translation>النص البديل، الصورة %1</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>مفقود</translation>
    </message>
    <message>
        <source>Alt text: tap a photo</source>
        <translation>النص البديل: انقر على صورة</translation>
    </message>
    <message>
        <source>Descriptions missing</source>
        <translation>الأوصاف مفقودة</translation>
    </message>
    <message>
        <source>%1 of %2 descriptions missing</source>
        <translation>%1 من %2 أوصاف مفقودة</translation>
    </message>
    <message>
        <source>Caption %1 of %2</source>
        <translation>التعليق %1 من %2</translation>
    </message>
</context>
<context>
    <name>GenerationErrors</name>
    <message>
        <source>The data couldn’t be written because it isn’t in the correct format: %1</source>
        <translation>تعذّرت كتابة البيانات لأنها ليست بالتنسيق الصحيح: %1</translation>
    </message>
    <message>
        <source>The data couldn’t be read because it isn’t in the correct format: %1</source>
        <translation>تعذّرت قراءة البيانات لأنها ليست بالتنسيق الصحيح: %1</translation>
    </message>
    <message>
        <source>The request was cancelled before its reply arrived</source>
        <translation>أُلغي الطلب قبل وصول الرد</translation>
    </message>
    <message>
        <source>The service address is not an absolute URL</source>
        <translation>عنوان الخدمة ليس عنوان URL كاملًا</translation>
    </message>
    <message>
        <source>The service&apos;s reply is larger than %1 bytes</source>
        <translation>رد الخدمة أكبر من %1 بايت</translation>
    </message>
    <message>
        <source>The service was still writing its reply after %1 s</source>
        <translation>كانت الخدمة لا تزال تكتب ردها بعد %1 ث</translation>
    </message>
    <message>
        <source>The service sent nothing for %1 s</source>
        <translation>لم ترسل الخدمة شيئًا طوال %1 ث</translation>
    </message>
    <message>
        <source>The service&apos;s reply stopped before its end</source>
        <translation>توقف رد الخدمة قبل اكتماله</translation>
    </message>
    <message>
        <source>The reply stopped after 1 caption: %1</source>
        <translation>توقف الرد بعد تعليق واحد: %1</translation>
    </message>
    <message numerus="yes">
        <source>The reply stopped after %n captions: %1</source>
        <translation>
            <numerusform>توقف الرد بعد %n تعليق: %1</numerusform>
            <numerusform>توقف الرد بعد تعليق واحد: %1</numerusform>
            <numerusform>توقف الرد بعد تعليقين: %1</numerusform>
            <numerusform>توقف الرد بعد %n تعليقات: %1</numerusform>
            <numerusform>توقف الرد بعد %n تعليقًا: %1</numerusform>
            <numerusform>توقف الرد بعد %n تعليق: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>No data</source>
        <translation>لا توجد بيانات</translation>
    </message>
    <message>
        <source>The service reported an error</source>
        <translation>أبلغت الخدمة عن خطأ</translation>
    </message>
    <message>
        <source>The service reported an error: %1</source>
        <translation>أبلغت الخدمة عن خطأ: %1</translation>
    </message>
    <message>
        <source>The service refused: %1</source>
        <translation>رفضت الخدمة: %1</translation>
    </message>
    <message>
        <source>The reply was cut off before the captions were complete (the model&apos;s output limit)</source>
        <translation>انقطع الرد قبل اكتمال التعليقات (حد مخرجات النموذج)</translation>
    </message>
    <message>
        <source>The service answered without captions</source>
        <translation>ردت الخدمة دون تعليقات</translation>
    </message>
    <message>
        <source>The generation was cancelled</source>
        <translation>أُلغي الإنشاء</translation>
    </message>
</context>
<context>
    <name>HeaderView</name>
    <message>
        <source>History</source>
        <translation>السجل</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
    <message>
        <source>Captions written before</source>
        <translation>تعليقات كُتبت من قبل</translation>
    </message>
</context>
<context>
    <name>HistoryListModel</name>
    <message>
        <source>Today, %1</source>
        <translation>اليوم، %1</translation>
    </message>
    <message>
        <source>Yesterday, %1</source>
        <translation>أمس، %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <translation>%1، %2</translation>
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
        <translation>السجل</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>Clear history</source>
        <translation>مسح السجل</translation>
    </message>
    <message>
        <source>Search captions</source>
        <translation>البحث في التعليقات</translation>
    </message>
    <message>
        <source>Delete %1, %2</source>
        <translation>حذف %1، %2</translation>
    </message>
    <message>
        <source>The history could not be opened.</source>
        <translation>تعذّر فتح السجل.</translation>
    </message>
    <message>
        <source>Nothing found.</source>
        <translation>لم يُعثر على شيء.</translation>
    </message>
    <message>
        <source>Captions you generate are kept here.</source>
        <translation>تُحفظ هنا التعليقات التي تنشئها.</translation>
    </message>
    <message>
        <source>Clear history?</source>
        <translation>مسح السجل؟</translation>
    </message>
    <message>
        <source>Every saved caption will be removed from this device.</source>
        <translation>ستُحذف كل التعليقات المحفوظة من هذا الجهاز.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Saved captions</source>
        <translation>التعليقات المحفوظة</translation>
    </message>
</context>
<context>
    <name>HistoryViewController</name>
    <message>
        <source>Copied</source>
        <translation>تم النسخ</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Add detail</source>
        <translation>أضف تفاصيل</translation>
    </message>
    <message>
        <source> (Optional)</source>
        <translation> (اختياري)</translation>
    </message>
    <message>
        <source>Writing Options</source>
        <translation>خيارات الكتابة</translation>
    </message>
    <message>
        <source>Emojis</source>
        <translation>الرموز التعبيرية</translation>
    </message>
    <message>
        <source>Hashtags</source>
        <translation>الوسوم</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>الطول</translation>
    </message>
    <message>
        <source>Mood</source>
        <translation>الأسلوب</translation>
    </message>
    <message>
        <source>Audience</source>
        <translation>الجمهور</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>إلغاء</translation>
    </message>
    <message>
        <source>Drop photos to add them</source>
        <translation>أفلت الصور لإضافتها</translation>
    </message>
</context>
<context>
    <name>HomeViewController</name>
    <message>
        <source>Notification</source>
        <translation>تنبيه</translation>
    </message>
    <message>
        <source>Shorten your text to under %1 characters and try again.</source>
        <translation>اختصر نصك إلى أقل من %1 حرف وحاول مجددًا.</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>حدث خطأ ما، يُرجى المحاولة لاحقًا!</translation>
    </message>
    <message>
        <source>Please choose a photo, so let we know what to suggest captions for.</source>
        <translation>يُرجى اختيار صورة لنعرف لأي شيء نقترح التعليقات.</translation>
    </message>
    <message>
        <source>The service is busy — trying again in %1 s</source>
        <translation>الخدمة مشغولة — إعادة المحاولة بعد %1 ث</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>تلقائي</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>تم النسخ</translation>
    </message>
    <message>
        <source>One caption written</source>
        <translation>كُتب تعليق واحد</translation>
    </message>
    <message numerus="yes">
        <source>%n captions written</source>
        <translation>
            <numerusform>لم يُكتب أي تعليق</numerusform>
            <numerusform>كُتب تعليق واحد</numerusform>
            <numerusform>كُتب تعليقان</numerusform>
            <numerusform>كُتبت %n تعليقات</numerusform>
            <numerusform>كُتب %n تعليقًا</numerusform>
            <numerusform>كُتب %n تعليق</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LanguageModalView</name>
    <message>
        <source>Language</source>
        <translation>اللغة</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>بحث</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>مسح</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>اللغات</translation>
    </message>
</context>
<context>
    <name>LogoView</name>
    <message>
        <source>Change App Icon</source>
        <translation>تغيير أيقونة التطبيق</translation>
    </message>
    <message>
        <source>App icon %1</source>
        <translation>أيقونة التطبيق %1</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>اختيار</translation>
    </message>
</context>
<context>
    <name>NavHeader</name>
    <message>
        <source>Back</source>
        <translation>رجوع</translation>
    </message>
</context>
<context>
    <name>NetworksView</name>
    <message>
        <source>Networks</source>
        <translation>الشبكات</translation>
    </message>
    <message>
        <source>A badge under each caption says whether it fits, counted the way that network counts.</source>
        <translation>تبيّن شارة تحت كل تعليق إن كان مناسبًا، محسوبًا كما تحسبه تلك الشبكة.</translation>
    </message>
    <message>
        <source>Your server may allow more: type its limit.</source>
        <translation>قد يسمح خادمك بأكثر: اكتب حدّه.</translation>
    </message>
    <message>
        <source>%1 server limit</source>
        <translation>حد خادم %1</translation>
    </message>
</context>
<context>
    <name>NetworksViewController</name>
    <message>
        <source>%1 characters, most scripts and emoji count 2</source>
        <translation>%1 حرف، وتُحسب معظم الكتابات والرموز التعبيرية بحرفين</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 بايت</translation>
    </message>
    <message>
        <source>%1 characters</source>
        <translation>%1 حرف</translation>
    </message>
    <message>
        <source>emoji count their bytes</source>
        <translation>تُحسب الرموز التعبيرية ببايتاتها</translation>
    </message>
    <message>
        <source>links count %1</source>
        <translation>يُحسب الرابط %1</translation>
    </message>
    <message>
        <source>at most %1 hashtags</source>
        <translation>%1 وسم على الأكثر</translation>
    </message>
    <message>
        <source>at most %1 links</source>
        <translation>%1 رابط على الأكثر</translation>
    </message>
    <message>
        <source>no %1</source>
        <translation>دون %1</translation>
    </message>
    <message>
        <source> or </source>
        <translation> أو </translation>
    </message>
    <message>
        <source>title %1</source>
        <translation>العنوان %1</translation>
    </message>
    <message>
        <source>alt text %1</source>
        <translation>النص البديل %1</translation>
    </message>
</context>
<context>
    <name>OnBoardingV1View</name>
    <message>
        <source>Continue</source>
        <translation>متابعة</translation>
    </message>
</context>
<context>
    <name>OnboardingV1Cell</name>
    <message>
        <source>Let’s AI generate
your captions!</source>
        <translation>دع الذكاء الاصطناعي
يكتب تعليقاتك!</translation>
    </message>
</context>
<context>
    <name>PhotoCell</name>
    <message>
        <source>Photo %1, being prepared</source>
        <translation>الصورة %1، قيد التحضير</translation>
    </message>
    <message>
        <source>Photo %1</source>
        <translation>الصورة %1</translation>
    </message>
    <message>
        <source>Remove photo %1</source>
        <translation>إزالة الصورة %1</translation>
    </message>
</context>
<context>
    <name>PhotoLibrarySheet</name>
    <message>
        <source>Photos</source>
        <translation>الصور</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>استعراض…</translation>
    </message>
    <message>
        <source>No photos in your Pictures folder yet.</source>
        <translation>لا توجد صور في مجلد الصور بعد.</translation>
    </message>
    <message>
        <source>Choose photos from another folder with Browse…</source>
        <translation>اختر صورًا من مجلد آخر عبر «استعراض…»</translation>
    </message>
    <message>
        <source>Scroll photos</source>
        <translation>تمرير الصور</translation>
    </message>
</context>
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <translation>RTL</translation>
    </message>
</context>
<context>
    <name>RatingView</name>
    <message>
        <source>Help Us Grow</source>
        <translation>ساعدنا على النمو</translation>
    </message>
    <message>
        <source>Show your love by giving us
a review on the Appstore</source>
        <translation>عبّر عن محبتك بتقييمنا
في متجر التطبيقات</translation>
    </message>
    <message>
        <source>OK, sure</source>
        <translation>حسنًا، بالتأكيد</translation>
    </message>
    <message>
        <source>No, thanks</source>
        <translation>لا، شكرًا</translation>
    </message>
</context>
<context>
    <name>ResultCollectionCell</name>
    <message>
        <source>Caption</source>
        <translation>التعليق</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>تم</translation>
    </message>
    <message>
        <source>Revert</source>
        <translation>استعادة</translation>
    </message>
    <message>
        <source>COPY</source>
        <translation>نسخ</translation>
    </message>
    <message>
        <source>Fit for %1</source>
        <translation>ملاءمة لـ %1</translation>
    </message>
    <message>
        <source>Edit caption</source>
        <translation>تعديل التعليق</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
</context>
<context>
    <name>ResultFitFlow</name>
    <message>
        <source>No rewrite for %1 came back: %2</source>
        <translation>لم تصل إعادة كتابة لـ %1: %2</translation>
    </message>
    <message>
        <source>The closest of %1 tries: still %2 over for %3</source>
        <translation>الأقرب من %1 محاولات: لا يزال زائدًا بـ %2 على %3</translation>
    </message>
    <message>
        <source>The closest of %1 tries still breaks a rule of %2</source>
        <translation>الأقرب من %1 محاولات لا يزال يخالف قاعدة من قواعد %2</translation>
    </message>
    <message>
        <source>Something went wrong, please try later!</source>
        <translation>حدث خطأ ما، يُرجى المحاولة لاحقًا!</translation>
    </message>
</context>
<context>
    <name>RootView</name>
    <message>
        <source>Welcome to</source>
        <translation>مرحبًا بك في</translation>
    </message>
    <message>
        <source>Powered by</source>
        <translation>بدعم من</translation>
    </message>
</context>
<context>
    <name>SaveButton</name>
    <message>
        <source>Save</source>
        <translation>حفظ</translation>
    </message>
</context>
<context>
    <name>ScrollPage</name>
    <message>
        <source>Scroll</source>
        <translation>تمرير</translation>
    </message>
</context>
<context>
    <name>ServiceKeyStorage</name>
    <message>
        <source>The key could not be removed from the keyring (%1).</source>
        <translation>تعذّرت إزالة المفتاح من سلسلة المفاتيح (%1).</translation>
    </message>
    <message>
        <source>The key could not be removed from its file (%1).</source>
        <translation>تعذّرت إزالة المفتاح من ملفه (%1).</translation>
    </message>
    <message>
        <source>The key was kept in a keyring this build cannot reach.</source>
        <translation>المفتاح محفوظ في سلسلة مفاتيح لا يصل إليها هذا الإصدار.</translation>
    </message>
    <message>
        <source>The keyring did not give the key (%1).</source>
        <translation>لم تُعطِ سلسلة المفاتيح المفتاح (%1).</translation>
    </message>
    <message>
        <source>The key&apos;s file could not be read (%1).</source>
        <translation>تعذّرت قراءة ملف المفتاح (%1).</translation>
    </message>
    <message>
        <source>The keyring could not keep the key (%1): it is kept in a file only you can read.</source>
        <translation>تعذّر حفظ المفتاح في سلسلة المفاتيح (%1): يُحفظ في ملف لا يقرؤه سواك.</translation>
    </message>
    <message>
        <source>The key could not be saved (%1). It is used until Quillora quits.</source>
        <translation>تعذّر حفظ المفتاح (%1). سيُستخدم حتى إغلاق Quillora.</translation>
    </message>
</context>
<context>
    <name>ServiceProbe</name>
    <message>
        <source>Server not found: %1</source>
        <translation>لم يُعثر على الخادم: %1</translation>
    </message>
    <message>
        <source>Connection refused by %1</source>
        <translation>رفض %1 الاتصال</translation>
    </message>
    <message>
        <source>The server closed the connection</source>
        <translation>أغلق الخادم الاتصال</translation>
    </message>
    <message>
        <source>Secure connection failed: %1</source>
        <translation>فشل الاتصال الآمن: %1</translation>
    </message>
    <message>
        <source>No answer in time</source>
        <translation>لا رد في الوقت المحدد</translation>
    </message>
    <message>
        <source>No answer within %1 s</source>
        <translation>لا رد خلال %1 ث</translation>
    </message>
    <message>
        <source>No service address</source>
        <translation>لا يوجد عنوان للخدمة</translation>
    </message>
    <message>
        <source>The service answered, but not with a chat reply</source>
        <translation>ردت الخدمة، لكن ليس برد دردشة</translation>
    </message>
    <message>
        <source>The service answered with no reply</source>
        <translation>ردت الخدمة دون محتوى</translation>
    </message>
    <message>
        <source>The service lists no models</source>
        <translation>لا تعرض الخدمة أي نماذج</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it streams its replies, so captions show as they are written</source>
        <translation>متصل: رد %1 على طلب بصورة خلال %L2 مللي ثانية؛ يبث ردوده، فتظهر التعليقات أثناء كتابتها</translation>
    </message>
    <message>
        <source>Connected: %1 answered a request with a photo in %L2 ms; it sends whole replies (no streaming), so captions show when all are written</source>
        <translation>متصل: رد %1 على طلب بصورة خلال %L2 مللي ثانية؛ يرسل ردودًا كاملة (دون بث)، فتظهر التعليقات بعد كتابتها كلها</translation>
    </message>
</context>
<context>
    <name>ServiceRequest</name>
    <message>
        <source>The service redirected to %1; enter that address as the endpoint</source>
        <translation>أعادت الخدمة التوجيه إلى %1؛ أدخل هذا العنوان نقطةً للوصول</translation>
    </message>
</context>
<context>
    <name>ServiceTrouble</name>
    <message>
        <source>The server takes at most %1 photo(s) per request: choose fewer photos, or raise the server&apos;s limit (vLLM: --limit-mm-per-prompt)</source>
        <translation>يقبل الخادم %1 صورة على الأكثر في كل طلب: اختر صورًا أقل أو ارفع حد الخادم (vLLM: --limit-mm-per-prompt)</translation>
    </message>
    <message>
        <source>The server is still loading its model: try again in a moment</source>
        <translation>لا يزال الخادم يحمّل نموذجه: حاول مجددًا بعد لحظات</translation>
    </message>
    <message>
        <source>The service did not accept the key: check the key in Settings → Caption service</source>
        <translation>لم تقبل الخدمة المفتاح: تحقق منه في الإعدادات ← خدمة التعليقات</translation>
    </message>
    <message>
        <source>The model does not read images: choose a model that does (a vision model)</source>
        <translation>لا يقرأ هذا النموذج الصور: اختر نموذجًا يقرؤها (نموذج رؤية)</translation>
    </message>
    <message>
        <source>The service does not know the model: check its name</source>
        <translation>لا تعرف الخدمة النموذج: تحقق من اسمه</translation>
    </message>
    <message>
        <source>The service does not know the model &quot;%1&quot;: check its name (Load models lists the ones it has)</source>
        <translation>لا تعرف الخدمة النموذج «%1»: تحقق من اسمه (يعرض «تحميل النماذج» ما لديها)</translation>
    </message>
</context>
<context>
    <name>SettingView</name>
    <message>
        <source>Settings</source>
        <translation>الإعدادات</translation>
    </message>
</context>
<context>
    <name>SettingViewController</name>
    <message>
        <source>APP</source>
        <translation>التطبيق</translation>
    </message>
    <message>
        <source>Change app icon</source>
        <translation>تغيير أيقونة التطبيق</translation>
    </message>
    <message>
        <source>CAPTIONS</source>
        <translation>التعليقات</translation>
    </message>
    <message>
        <source>Networks</source>
        <translation>الشبكات</translation>
    </message>
    <message>
        <source>OUR APPS</source>
        <translation>تطبيقاتنا</translation>
    </message>
    <message>
        <source>ABOUT</source>
        <translation>حول</translation>
    </message>
    <message>
        <source>SERVICE</source>
        <translation>الخدمة</translation>
    </message>
    <message>
        <source>Caption service</source>
        <translation>خدمة التعليقات</translation>
    </message>
    <message>
        <source>Alt text</source>
        <translation>النص البديل</translation>
    </message>
</context>
<context>
    <name>ShareSheet</name>
    <message>
        <source>Share</source>
        <translation>مشاركة</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>تم النسخ</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>نسخ الرابط</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>البريد الإلكتروني</translation>
    </message>
</context>
<context>
    <name>TargetAudienceModalView</name>
    <message>
        <source>Audience</source>
        <translation>الجمهور</translation>
    </message>
</context>
<context>
    <name>ToneOptionModalView</name>
    <message>
        <source>Mood</source>
        <translation>الأسلوب</translation>
    </message>
</context>
</TS>
