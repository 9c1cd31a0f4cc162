#include "gallery_page.h"

namespace widget_gallery {

extern const Gallery_Page checklist_page, selection_page, reorder_page, collapsible_page, dropdown_page;

std::span<const Gallery_Page* const> gallery_pages() {
    static const Gallery_Page* const pages[] = {&checklist_page, &selection_page, &reorder_page, &collapsible_page,
                                                &dropdown_page};
    return pages;
}

}  // namespace widget_gallery
