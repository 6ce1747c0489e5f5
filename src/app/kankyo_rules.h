// The rules of the environment dialog that need no widgets: the number boxes and their fallbacks,
// the text/image split after a change of the arrangement, the category list's additions, the wrap
// width and the image folders as the dialog shows them.  Strings are CP932 unless said otherwise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sk::app {

// A number box: its text (CP932), blanks around it allowed, as a whole number; `fallback` when it
// holds anything else.  A number past the range of int gives its nearest end.
int NumberOr(std::string_view text, int fallback);

// The sizes of the window's work area as the arrangement leaves it: the text side and the image
// side (a hidden image side counts 0 × 0).
struct WorkAreaSizes {
  int text_width = 0, text_height = 0;
  int image_width = 0, image_height = 0;
};
// The size of the first side (left or top) for `new_location` (0 text left, 1 text right, 2 text
// above, 3 text below, 4 text only), from the work area as `old_location` divides it: 60 % for
// the text side, 40 % for the image side, the splitter's 3 pixels left out; 0 for text only.
int NewTextImageWH(int old_location, int new_location, const WorkAreaSizes& sizes);

// The category list's add button.  `list` holds the categories (without the dialog's empty first
// row); `typed` the text of the add box, trimmed here.
enum class CategoryAdd {
  kNothing,    // empty
  kTooLong,    // more than 20 bytes: the length message, nothing added
  kDuplicate,  // already listed: the box is cleared, nothing added
  kAdded,      // appended
};
CategoryAdd AddCategory(std::vector<std::string>& list, std::string_view typed);
constexpr int kCategoryMaxBytes = 20;

// The wrap width box: one decimal for a stored width of 3.0 cm or more, else empty (no width set:
// the text wraps at the area's right edge).
std::string WrapWidthText(double cm);
bool WrapWidthSet(double cm);
// The wrap width typed, in centimetres; false when it is no decimal number.
bool ParseWrapWidth(std::string_view text, double* cm);

// The folder box after the folder chooser picked `folder`: ";" between when it held something.
std::string AppendImageDir(std::string_view shown, std::string_view folder);

}  // namespace sk::app
