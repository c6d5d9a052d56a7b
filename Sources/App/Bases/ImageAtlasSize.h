#pragma once

class QQuickWindow;

// Qt Quick sizes its image atlas to the window (512 x 1024 for the phone
// window: 2 MB, allocated whole the first time it is used). What the app puts
// there is icons and shadow patches, which 256 x 256 holds; larger pictures
// get a texture of their own, freed with them. Qt takes the size from the
// environment only, when a window's scene graph starts.
namespace ImageAtlasSize {

constexpr int Side = 256;

// Before the window exists. False, and nothing set, when the user set a size.
bool useSmall();

// Once the window's scene graph has read the size, the app's environment no
// longer carries it, so programs the app opens (a browser, a mail client) do
// not inherit it. Only after useSmall() answered true.
void forgetOnceRead(QQuickWindow *window);

} // namespace ImageAtlasSize
