/*
 * Collects the gallery's pages into one static array of pointers and returns a span over it. Each
 * page record is defined in its own file with external linkage.
 */
#include "gallery_page.h"

namespace widget_gallery {

extern const Gallery_Page checklist_page, selection_page, reorder_page, collapsible_page, dropdown_page, color_page,
    plots_page, curve_keys_page, debug_rows_page, documents_page;

// The array order is the order callers of gallery_pages see the pages in.
std::span<const Gallery_Page* const> gallery_pages() {
    static const Gallery_Page* const pages[] = {
        &checklist_page, &selection_page, &reorder_page,    &collapsible_page, &dropdown_page,
        &color_page,     &plots_page,     &curve_keys_page, &debug_rows_page,  &documents_page,
    };
    return pages;
}

}  // namespace widget_gallery
