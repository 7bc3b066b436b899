#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/Image.h"

namespace ui {
class ImageView;
}

// Shows `placeholder` in the picture view, then the picture at `url` once it has loaded (through
// the shared picture loader and its caches). A later call for the same view wins; a failed load
// leaves the placeholder. A text that is not a web address is read as a file path.
void setImageWithURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder);

// The same for an address taken from server data: only an http(s) address is loaded; anything else
// keeps the placeholder (it is never read as a local file). `completion`, when given, runs on the
// main loop with the loaded picture, or with nothing when no picture came (the placeholder stays).
void setImageWithServerURL(const std::shared_ptr<ui::ImageView>& view, const std::string& url, ui::ImagePtr placeholder,
                           std::function<void(ui::ImagePtr)> completion = {});
