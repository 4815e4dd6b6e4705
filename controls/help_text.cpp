#include "controls/key_table.h"
#include "controls/keys.h"

namespace glimmora {

// Shown by F1, '?', '/', the right button and the strip's Help button.
std::string helpText() {
    std::string text =
        "Move the mouse pointer near the top of the photo to show its name and the\n"
        "Fill Screen, Options, Tintor, Rotate, Help, and Exit buttons.\n"
        "Move the mouse pointer away from the top to stop showing the menu bar.\n"
        "\n"
        "Hold the left mouse button down to show the photo in its full size.\n"
        "What's at the mouse pointer will be centered. Once zoomed in, drag the photo with it.\n"
        "The mouse wheel steps through the photos; the right button shows this help.\n"
        "\n"
        "When you press the Tintor button, the Tintor program will open the photo.\n"
        "Rotating or turning a photo only turns it while viewing it.\n"
        "\n"
        "Keys:";
    for (const KeyHelpLine& line : keyHelpLines()) text += "\n" + line.keys + ": " + line.help;
    return text;
}

void showHelp(ViewerState& s, WindowSystem& ws) { ws.messageBox(s.window.handle, helpText(), "Glimmora"); }

}  // namespace glimmora
