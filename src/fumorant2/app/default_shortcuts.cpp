/*
 * Holds the built-in key binding table and moves bindings between it, the configuration's list and
 * tessel's registry. Configured bindings are registered first, as given. Defaults are added after
 * them one by one, skipping any whose parsed stroke is already registered, so user bindings win.
 * Reading the registry back yields every binding, defaults included, as text strokes in
 * registration order.
 */
#include "fumorant2/app/default_shortcuts.h"

#include <algorithm>

#include "tessel/shortcuts.h"

namespace fumorant2 {

// The array size must equal the entry count. Several commands have two strokes (zoom-in, cut,
// copy, paste, redo, create-comment, delete, among others). Chords stay text until they are parsed
// at registration.
const std::array<Default_Shortcut, 112> default_shortcuts = {{
    {"ctrl+q", "quit"},
    {"ctrl+=", "zoom-in"},
    {"ctrl+keypad_add", "zoom-in"},
    {"ctrl+-", "zoom-out"},
    {"ctrl+keypad_subtract", "zoom-out"},
    {"ctrl+0", "reset-zoom"},
    {"shift+0", "reset-graph-zoom"},
    {"ctrl+shift+g", "center-graph"},
    {"ctrl+shift+h", "center-graph-on-selection"},
    {"ctrl+x", "cut"},
    {"shift+delete", "cut"},
    {"ctrl+c", "copy"},
    {"ctrl+insert", "copy"},
    {"ctrl+v", "paste"},
    {"shift+insert", "paste"},
    {"ctrl+d", "duplicate"},
    {"ctrl+a", "select-all"},
    {"ctrl+u", "select-upstream"},
    {"ctrl+shift+u", "select-downstream"},
    {"ctrl+e", "edit-parameters"},
    {"alt+e", "toggle-selected-nodes"},
    {"ctrl+z", "undo"},
    {"ctrl+shift+z", "redo"},
    {"ctrl+y", "redo"},
    {"ctrl+f", "search"},
    {"ctrl+g", "create-comment"},
    {"c", "create-comment"},
    {"h", "create-note"},
    {"d", "toggle-timeline-sync"},
    {"delete", "delete"},
    {"backspace", "delete"},
    {"f2", "rename"},
    {"space", "pause"},
    {"r", "reset"},
    {"ctrl+r", "hard-reset"},
    {"shift+t", "toggle-node-graph-tree"},
    {"`", "toggle-curve-editor"},
    {"l", "toggle-loop"},
    {"g", "reset-camera"},
    {"z", "step-once"},
    {"shift+z", "step-back-once"},
    {"ctrl+,", "open-preferences"},
    {"ctrl+shift+,", "open-project-settings"},
    {"alt+a", "auto-arrange"},
    {"ctrl+l", "autolink"},
    {"ctrl+shift+l", "unlink"},
    {"tab", "switch-to-previous-node"},
    {"right", "go-to-next-key"},
    {"left", "go-to-previous-key"},
    {"ctrl+return", "open-command-palette"},
    {"ctrl+p", "open-parameter-palette"},
    {"ctrl+shift+o", "open-project-palette"},
    {"ctrl+shift+i", "import-file"},
    {"ctrl+alt+r", "randomize-parameters"},
    {"f", "toggle-follow-playhead"},
    {"a", "toggle-timeline-autokey"},
    {"shift+r", "toggle-timeline-recording"},
    {"shift+f", "toggle-timeline-frame-units"},
    {"ctrl+shift+f", "toggle-snap-keys-to-frame"},
    {"ctrl+shift+v", "toggle-floating-viewport"},
    {"ctrl+space", "toggle-fullscreen-under-mouse"},
    {"alt+1", "toggle-fullscreen-viewport"},
    {"alt+2", "toggle-fullscreen-graph"},
    {"alt+3", "toggle-fullscreen-timeline"},
    {"alt+4", "toggle-fullscreen-node-details"},
    {"ctrl+f1", "switch-to-layout-1"},
    {"ctrl+f2", "switch-to-layout-2"},
    {"ctrl+f3", "switch-to-layout-3"},
    {"ctrl+f4", "switch-to-layout-4"},
    {"ctrl+1", "set-viewport-quality-low"},
    {"ctrl+2", "set-viewport-quality-medium"},
    {"ctrl+3", "set-viewport-quality-high"},
    {"b", "toggle-viewport-bounding-box"},
    {"u", "toggle-viewport-unlit-mode"},
    {"ctrl+m", "toggle-viewport-simulation"},
    {"alt+s", "toggle-viewport-settings"},
    {"shift+s", "toggle-viewport-stats"},
    {"ctrl+h", "toggle-viewport-shapes"},
    {"shift+b", "toggle-viewport-backplates"},
    {"shift+q", "toggle-viewport-manipulators"},
    {"ctrl+n", "project-new"},
    {"ctrl+s", "project-save"},
    {"ctrl+shift+s", "project-save-as"},
    {"alt+shift+s", "project-increment-and-save"},
    {"ctrl+o", "project-open"},
    {"ctrl+shift+e", "export-selected"},
    {"ctrl+shift+[", "previous-capture-type"},
    {"ctrl+shift+]", "next-capture-type"},
    {"q", "switch-to-manipulator-move"},
    {"w", "switch-to-manipulator-rotate"},
    {"e", "switch-to-manipulator-scale"},
    {",", "previous-export-frame"},
    {".", "next-export-frame"},
    {"shift+,", "first-export-frame"},
    {"shift+.", "last-export-frame"},
    {"t", "focus-camera-on-active"},
    {"keypad_1", "camera-front"},
    {"keypad_2", "camera-orbit-down"},
    {"keypad_3", "camera-right"},
    {"keypad_4", "camera-orbit-left"},
    {"keypad_6", "camera-orbit-right"},
    {"keypad_7", "camera-top"},
    {"keypad_8", "camera-orbit-up"},
    {"keypad_9", "camera-roll-right"},
    {"keypad_add", "camera-zoom-in"},
    {"keypad_subtract", "camera-zoom-out"},
    {"shift+keypad_4", "camera-roll-ccw"},
    {"shift+keypad_6", "camera-roll-cw"},
    {"ctrl+keypad_2", "camera-pan-down"},
    {"ctrl+keypad_4", "camera-pan-left"},
    {"ctrl+keypad_6", "camera-pan-right"},
    {"ctrl+keypad_8", "camera-pan-up"},
}};

// Hands each binding to add_shortcut in list order, with no check of its own for strokes already
// present.
void register_configured_shortcuts(tessel::Shortcuts* shortcuts, const std::vector<Shortcut_Binding>& bindings) {
    for (const Shortcut_Binding& binding : bindings) tessel::add_shortcut(shortcuts, binding.key_stroke, binding.command);
}

void register_default_shortcuts(tessel::Shortcuts* shortcuts) {
    for (const Default_Shortcut& entry : default_shortcuts) {
        // A chord that fails to parse leaves stroke empty. Then bound is false, and the entry is
        // still handed to add_shortcut as text.
        const std::optional<tessel::Key_Stroke> stroke = tessel::parse_key_stroke(entry.chord);
        // Compares parsed strokes, not chord strings, so two spellings of one stroke count as the
        // same. The scan covers every registered item, including defaults added earlier in this
        // loop.
        const bool bound = stroke && std::ranges::any_of(shortcuts->registered, [&](const tessel::Shortcut_Item& item) {
                               return item.key_stroke == *stroke;
                           });
        if (!bound) tessel::add_shortcut(shortcuts, entry.chord, entry.command);
    }
}

// Strokes are written back as key_stroke_to_string renders them, not as the text they were
// registered with.
std::vector<Shortcut_Binding> registered_shortcut_bindings(const tessel::Shortcuts& shortcuts) {
    std::vector<Shortcut_Binding> bindings;
    bindings.reserve(shortcuts.registered.size());
    for (const tessel::Shortcut_Item& item : shortcuts.registered)
        bindings.push_back({tessel::key_stroke_to_string(item.key_stroke), item.command});
    return bindings;
}

}  // namespace fumorant2
