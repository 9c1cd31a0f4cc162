/*
 * Shows a blocking SDL message box with either one Ok button or Yes and No, and returns the chosen
 * button. When the environment variable is set, or SDL cannot show a box, it prints the title and
 * message to stderr and returns the caller's unattended answer.
 */
#include "tessel/sdl/message_box.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tessel_sdl {

namespace {

Message_Box_Button print_instead(std::string_view title, std::string_view message, Message_Box_Button answer) {
    // The precision form prints each view by its length, so the views need no terminating zero.
    std::fprintf(stderr, "%.*s\n%.*s\n", int(title.size()), title.data(), int(message.size()), message.data());
    return answer;
}

}  // namespace

Message_Box_Button message_box(std::string_view title, std::string_view message, bool ok_only, bool error,
                               Message_Box_Button unattended) {
    // Only presence is tested, so any value counts, even an empty one.
    if (std::getenv("FUMO_NO_MESSAGE_BOX") != nullptr) return print_instead(title, message, unattended);
    // Button ids are the enum's own values, so the id SDL reports converts straight back. Return
    // picks Ok or Yes.
    const SDL_MessageBoxButtonData ok_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(Message_Box_Button::Ok), "Ok"}};
    const SDL_MessageBoxButtonData yes_no_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, int(Message_Box_Button::Yes), "Yes"},
        {0, int(Message_Box_Button::No), "No"}};
    // SDL takes C strings, so the views are copied into terminated strings that live until the box
    // closes.
    const std::string title_text(title), message_text(message);
    SDL_MessageBoxData data{};
    data.flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.title = title_text.c_str();
    data.message = message_text.c_str();
    data.numbuttons = ok_only ? 1 : 2;
    data.buttons = ok_only ? ok_buttons : yes_no_buttons;
    int button_id = 0;
    if (SDL_ShowMessageBox(&data, &button_id) != 0) return print_instead(title, message, unattended);
    return Message_Box_Button(button_id);
}

}  // namespace tessel_sdl
