#pragma once
// Shared between the thumbnail files; not part of the interface.

#include <string>

namespace assetry {
struct Resource;
}

namespace tessel_thumbnail {

struct Context;

// An image read with the layers converted for the GPU; nullptr when none can be made.
assetry::Resource* request_image(Context* ctx, std::string path);

}  // namespace tessel_thumbnail
