// Resource and control ids of LumoraBugReport. The player and older builds know none of them; they
// only have to agree between the resource script and the code.
#pragma once

#define IDR_MAINFRAME 128         // program icon
#define IDD_BUGREPORT_DIALOG 129  // the report dialog
#define IDB_REPORT_PNG 131        // the badge drawn at the top left of the dialog (resource type "PNG")
#define IDS_REPORT_MESSAGE 500    // the apology shown in IDC_MESSAGE

#define IDC_CONTACT 1001            // edit: the user's contact
#define IDC_MESSAGE 1002            // static: the apology
#define IDC_DESCRIPTION 1003        // edit: what happened
#define IDC_DESCRIPTION_COUNT 1004  // static: "n / 500"
#define IDC_CONTACT_COUNT 1005      // static: "n / 100"
#define IDC_RESTART 1006            // check box: start the player again
#define IDC_DESCRIPTION_HINT 1007   // static: grey hint over IDC_DESCRIPTION
#define IDC_CONTACT_HINT 1008       // static: grey hint over IDC_CONTACT
