#pragma once
// The kind of a skin control, fixed when it is constructed; it is also the
// number that the control's creation error texts print.

enum SKIN_CONTROL_TYPE : int {
    SKIN_CONTROL_CUSTOM = 0,
    SKIN_CONTROL_DEFAULT_BUTTON = 1,
    SKIN_CONTROL_BITMAP_BUTTON = 2,
    SKIN_CONTROL_CHECK_OR_RADIO_BUTTON = 3,
    SKIN_CONTROL_UNUSED = 4,
    SKIN_CONTROL_STATIC = 5,
    SKIN_CONTROL_FLAT_SPLITTER = 6,
    SKIN_CONTROL_SIMPLE_SPLITTER = 7,
    SKIN_CONTROL_HYPERLINK = 8,
    SKIN_CONTROL_TAB_BUTTON = 9,
    SKIN_CONTROL_SELECT_BITMAP_BUTTON = 10,
    SKIN_CONTROL_HYPERLINK_BITMAP_BUTTON = 11,
};
