/*
 * Sorts a page's alternate-file name into a kind and a viewer, and builds the IMAGEFILE field that
 * stores it. Both choices go by the extension from images::GetKakuchoshi, after a test for a
 * web-address prefix that ignores case. Whether a name already has a folder part is decided by
 * images::GetName.
 */
#include "accessories/text_alternate.h"

#include "images/image_list.h"

namespace sk::accessories {

namespace {

// Only `s` is lower-cased, so `prefix` must be given in lower case; bytes past the prefix's length
// are never looked at.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebAddress(std::string_view name) {
  return StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "https://");
}

AlternateKind AlternateKindOf(std::string_view name) {
  if (name.empty()) return kNoAlternate;
  const std::string ext = images::GetKakuchoshi(name);
  if (ext == "htm" || ext == "html") return IsWebAddress(name) ? kWebPage : kHtmlFile;
  if (ext == "pdf") return kPdfFile;
  if (ext == "jtd") return kJtdFile;
  // png is shown as a picture by ViewerFor but offered as kOtherFile here.
  if (ext == "bmp" || ext == "jpg" || ext == "jpeg" || ext == "gif") return kPictureFile;
  return kOtherFile;
}

std::string CompleteAlternateName(std::string_view name, std::string_view page_file_dir) {
  // A name is bare only when GetName returns it unchanged. "sub/doc1.pdf" and "C:\data\doc1.pdf"
  // differ from their last part, so they are kept as given.
  if (name.empty() || IsWebAddress(name) || images::GetName(name) != name)
    return std::string(name);
  std::string out(page_file_dir);
  // The "/" is added only when missing, so "/d/data" and "/d/data/" both give "/d/data/doc1.pdf".
  // An empty folder leaves the name bare.
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string AlternateField(std::string_view name, std::string_view image_part) {
  std::string field;
  field.reserve(name.size() + image_part.size() + 2);
  if (!name.empty()) {
    field += '*';
    field.append(name);
    if (!image_part.empty()) field += ';';
  }
  field += image_part;
  return field;
}

AlternateViewer ViewerFor(std::string_view name) {
  // Addresses are tested first, so an address ending in .pdf or .jpg still goes to the web view.
  if (IsWebAddress(name)) return AlternateViewer::Web;
  const std::string ext = images::GetKakuchoshi(name);
  for (std::string_view web : {"htm", "html", "xhtml", "shtml", "txt", "xml", "svg"})
    if (ext == web) return AlternateViewer::Web;
  if (ext == "pdf") return AlternateViewer::Pdf;
  for (std::string_view picture : {"bmp", "jpg", "jpeg", "gif", "png"})
    if (ext == picture) return AlternateViewer::Picture;
  return AlternateViewer::Other;
}

}  // namespace sk::accessories
