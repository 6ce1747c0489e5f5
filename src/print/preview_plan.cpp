/*
 * Works out preview and print quantities: the paper's size in screen pixels, a typed sheet number
 * as a zero-based index, and the sheets sent to the printer.
 */
#include "print/preview_plan.h"

#include "convert/sjis.h"
#include "print/print_geometry.h"

namespace sk::print {

PaperOnScreen PaperPixels(const PrintSettings& settings, double dpi, double zoom) {
  const PaperMm mm = PaperSize(settings.Yoshi);
  PaperOnScreen p;
  // Converts millimetres to inches (÷ 25.4), then to pixels, then truncates: 210 mm at 96 dpi and
  // zoom 1 gives 793.
  p.width = int(mm.width * dpi / 25.4 * zoom);
  p.height = int(mm.height * dpi / 25.4 * zoom);
  p.scroll_width = p.width + 40;
  p.scroll_height = p.height + 40;
  return p;
}

std::optional<int> SheetAsked(std::string_view text, int sheet_count) {
  const std::optional<long long> asked = sjis::WholeNumber(text);
  if (!asked) return std::nullopt;
  long long n = *asked;
  if (n < 1) n = 1;
  if (n > sheet_count) n = sheet_count;
  return int(n) - 1 < 0 ? 0 : int(n) - 1;
}

PrintPass SheetsToPrint(int first, int last, int copies, bool collate) {
  PrintPass pass;
  int passes = 1;
  if (collate) {
    passes = copies < 1 ? 1 : copies;
  } else {
    pass.printer_copies = copies < 2 ? 1 : copies;
  }
  // Collated copies repeat the range, so first 0, last 2 and copies 2 give 0,1,2,0,1,2. Otherwise
  // the range is listed once and the printer makes the copies.
  for (int c = 0; c < passes; ++c)
    for (int s = first; s <= last; ++s) pass.sheets.push_back(s);
  return pass;
}

}  // namespace sk::print
