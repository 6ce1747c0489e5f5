/*
 * Binds each menu and toolbar command name in a shell::CommandTable to a lambda that calls into
 * the Navigator, its Shiori and memorial-day controllers, or the PageSelector. The lambdas hold
 * raw pointers to these objects, so the Navigator and the selector must outlive every use of these
 * table entries. Several names share one handler, so a menu item and its toolbar button or history
 * item run the same code.
 */
#include "browse/ui/browse_command_table.h"

#include "browse/ui/memorial_controller.h"
#include "browse/ui/navigator.h"
#include "browse/ui/page_selector.h"
#include "browse/ui/shiori_controller.h"
#include "shell/command_table.h"

namespace sk::browse {

void AddBrowseCommands(shell::CommandTable& table, Navigator& nav, PageSelector& selector) {
  Navigator* n = &nav;
  table.Add("FirstItemClick", [n] { n->FirstItemClick(); });
  table.Add("PriorItemClick", [n] { n->PriorItemClick(); });
  table.Add("NextItemClick", [n] { n->NextItemClick(); });
  table.Add("LastItemClick", [n] { n->LastItemClick(); });
  table.Add("TenPriorItemClick", [n] { n->TenPriorItemClick(); });
  table.Add("TenNextItemClick", [n] { n->TenNextItemClick(); });
  table.Add("JumpPageNumItemClick", [n] { n->JumpPageNumItemClick(); });
  // The year step is passed as a sign: -1 moves back one year and 1 moves forward one year.
  table.Add("ToLastYearItemClick", [n] { n->ToLastNextYear(-1); });
  table.Add("ToNextYearItemClick", [n] { n->ToLastNextYear(1); });
  table.Add("ModoruButtonClick", [n] { n->ModoruButtonClick(); });
  // The history menu's back item and the back button both end in ModoruButtonClick; the forward
  // pair below both end in SusumuButtonClick.
  table.Add("PageRirekiBackItemClick", [n] { n->ModoruButtonClick(); });
  table.Add("SusumuButtonClick", [n] { n->SusumuButtonClick(); });
  table.Add("PageRirekiForwardItemClick", [n] { n->SusumuButtonClick(); });
  table.Add("RecordAppendItemClick", [n] { n->RecordAppendItemClick(); });
  table.Add("RecordDeleteItemClick", [n] { n->RecordDeleteItemClick(); });
  table.Add("PageListItemClick", [n] { n->PageListItemClick(); });
  table.Add("PageListSpeedButtonClick", [n] { n->PageListItemClick(); });

  ShioriController* b = &nav.Shiori();
  table.Add("AddShioriItemClick", [b] { b->AddShioriItemClick(); });
  table.Add("NewestShioriJumpItemClick", [b] { b->NewestShioriJumpItemClick(); });
  table.Add("ShioriListItemClick", [b] { b->ShioriListItemClick(); });
  table.Add("ShioriListSpeedButtonClick", [b] { b->ShioriListItemClick(); });

  MemorialDayController* m = &nav.Memorial();
  table.Add("MemorialListItemClick", [m] { m->MemorialListItemClick(); });

  PageSelector* s = &selector;
  table.Add("SelectRecordItemClick", [s] { s->SelectRecordItemClick(); });
  // The display orders: page-number order, then the tags in the order of the Order menu.
  const char* const orders[] = {"BOrderItemClick",  "TOrderItemClick",  "SOrderItemClick",
                                "DOrderItemClick",  "BTOrderItemClick", "BSOrderItemClick",
                                "BDOrderItemClick", "TSOrderItemClick", "TDOrderItemClick",
                                "SDOrderItemClick"};
  // Page-number order is sent as -1, outside the codes 0 to 9 that the loop gives the tag orders.
  table.Add("PageOrderItemClick", [s] { s->ReOrder(-1); });
  // Each name's index in orders is its ReOrder code: "BOrderItemClick" gets 0 and
  // "SDOrderItemClick" gets 9, so the bound of 10 must match the array's ten entries.
  for (int code = 0; code < 10; ++code)
    table.Add(orders[code], [s, code] { s->ReOrder(code); });
}

}  // namespace sk::browse
