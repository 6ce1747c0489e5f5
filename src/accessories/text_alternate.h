// A page's alternate file: another file, or a web address, shown in place of the page's text.
//
// The name is the head of the page's IMAGEFILE field: "*" + name, then ";" and the page's
// pictures when it has any (images/image_list.h).  Names are CP932 bytes as stored; a name is a
// web address ("http://", "https://") or a path, either of this system ("/home/a/p.pdf") or
// written by the Windows-era program ("C:\data\p.htm", found by its last component along the
// picture search path).
#pragma once

#include <string>
#include <string_view>

namespace sk::accessories {

// The kinds the dialog offers, in its order.
enum AlternateKind {
  kNoAlternate = 0,  // the page shows its own text
  kWebPage = 1,
  kHtmlFile = 2,
  kPdfFile = 3,
  kJtdFile = 4,
  kPictureFile = 5,
  kOtherFile = 6,
};

// "http://" or "https://" at the start, ASCII case ignored.
bool IsWebAddress(std::string_view name);
// The kind the dialog preselects for a stored name: none for "", else by the extension (a web
// address ending in .htm or .html is a web page, any other name so ending an HTML file).
AlternateKind AlternateKindOf(std::string_view name);
// A name without a folder part gets the page file's folder in front ("/" between); web
// addresses, names with a folder and "" stay as they are.
std::string CompleteAlternateName(std::string_view name, std::string_view page_file_dir);
// The IMAGEFILE field for a new alternate file ("" removes it) over the page's image part, kept
// as it stands: "*" + name, ";" when both are there, the image part.
std::string AlternateField(std::string_view name, std::string_view image_part);

// How the window shows a name: in the web view (web addresses, HTML and plain text files), the
// PDF view, as a picture (what the picture readers read), or as a panel naming the file with a
// button that opens it with the desktop's program.
enum class AlternateViewer { Web, Pdf, Picture, Other };
AlternateViewer ViewerFor(std::string_view name);

}  // namespace sk::accessories
