// The search checklist over 200 names: "selected=" and the selected names in list order.

#include <vector>

#include "gallery_page.h"
#include "tessel/search.h"

namespace widget_gallery {
namespace {

struct Checklist_Page {
    std::vector<tessel::Checklist_Item> items;

    // Every material with every kind, twice: "Fire Emitter 1", "Fire Emitter 2", ...
    Checklist_Page() {
        const char* materials[] = {"Fire", "Smoke", "Dust", "Spark", "Flame", "Ember", "Steam", "Ash", "Vapor", "Cloud"};
        const char* kinds[] = {"Emitter", "Collider", "Force", "Source", "Field",
                               "Trail",   "Burst",    "Shape", "Light",  "Mask"};
        for (const char* material : materials)
            for (const char* kind : kinds)
                for (const char* number : {"1", "2"})
                    items.push_back({std::string(material) + " " + kind + " " + number, false});
    }
};

std::string checklist_frame(tessel::Context* ctx, Checklist_Page& page) {
    tessel::search_checklist(ctx, page.items);
    std::vector<std::string> selected;
    for (const tessel::Checklist_Item& item : page.items)
        if (item.selected) selected.push_back(item.name);
    return state_list("selected", selected);
}

}  // namespace

extern const Gallery_Page checklist_page = make_page<Checklist_Page, checklist_frame>("checklist");

}  // namespace widget_gallery
