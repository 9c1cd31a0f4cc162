/*
 * Asks the user through a window first, then through an SDL message box, and writes one line to
 * standard error when neither can be shown or when FUMO_NO_MESSAGE_BOX is set. Both ways answer
 * through the same Dialog_State, whose result starts unsent.
 */
#include "crash_handler/dialog_box.h"

#include "crash_handler/dialog_window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace crash_handler {

namespace {

enum Button_Id { Dont_Send = 2, Send = 6 };

std::string message_text(const Dialog_Facts& facts) {
    std::string text = dialog_message(facts.product_name);
    text += "\n\nCrash report location:\n";
    text.append(facts.crash_folder);
    text += "\n\nFile name:\n";
    text.append(facts.dump_file_name);
    text += "\n\nInclude the following system information:\n";
    // Carriage returns are dropped from the system information.
    for (char c : system_info_text(*facts.system))
        if (c != '\r') text += c;
    if (!facts.can_send) text += "\nSending is off: no report address is set.";
    return text;
}

// When no window can be made: the answer's model behind a message box; false when no
// box could be shown either.
bool ask_with_message_box(const Dialog_Facts& facts, Dialog_State& state) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    const std::string title = dialog_title(facts.product_name);
    const std::string message = message_text(facts);
    SDL_MessageBoxButtonData buttons[2] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, Dont_Send, "Don't Send"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, Send, "Send"},
    };
    // Without sending, only the first button is passed, so Don't Send takes both Return and
    // Escape.
    if (!facts.can_send) buttons[0].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    const SDL_MessageBoxData data{SDL_MESSAGEBOX_ERROR, nullptr, title.c_str(), message.c_str(),
                                  facts.can_send ? 2 : 1, buttons, nullptr};
    int pressed = -1;
    const bool shown = SDL_ShowMessageBox(&data, &pressed) == 0;
    SDL_Quit();
    if (!shown) return false;
    // Closing the box without a button leaves pressed at -1, which counts as Don't Send.
    if (pressed == Send && facts.can_send)
        dialog_send(state);
    else
        dialog_dont_send(state);
    return true;
}

}  // namespace

Dialog_Result dialog_box(const Dialog_Facts& facts) {
    Dialog_Result result;
    Dialog_State state = dialog_init(&result);
    // Any value of the variable, even an empty one, counts.
    const bool unattended = std::getenv("FUMO_NO_MESSAGE_BOX") != nullptr;
    if (unattended || (!ask_with_window(facts, state) && !ask_with_message_box(facts, state))) {
        std::fprintf(stderr, "%.*s: crash dump written to %.*s/%.*s\n", int(facts.product_name.size()),
                     facts.product_name.data(), int(facts.crash_folder.size()), facts.crash_folder.data(),
                     int(facts.dump_file_name.size()), facts.dump_file_name.data());
    }
    return result;
}

}  // namespace crash_handler
