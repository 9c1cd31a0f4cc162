#pragma once
// The export's two ways of raising a popup. Every export failure goes through
// `show_export_error`, so that a host without a window can print it instead.

#include <initializer_list>
#include <string_view>

#include "fumorant2/export/export.h"
#include "tessel/dialog_box/dialog_box.h"

namespace fumorant2 {

// Style "popup_error" and the single button "Okay", without an answer handler.
void show_export_error(const Export_Host& host, std::string_view title, std::string_view heading,
                       std::string_view message);

// Exactly these parts; replaces the popup shown before. A message from outside is shown as
// plain text.
void show_popup(const Export_Host& host, std::string_view title, std::string_view heading, std::string_view message,
                std::string_view style, std::initializer_list<std::string_view> buttons,
                dialog_box::Dialog_Callback answer, void* answer_data,
                tessel::Text_Origin message_origin = tessel::Text_Origin::Built_In);

}  // namespace fumorant2
