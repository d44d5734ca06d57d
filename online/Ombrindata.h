// The notification feed document as a record: one JSON object whose keys are the field names.
#pragma once

#include <array>
#include <string>

#include "platform/web/Json.h"

namespace horde {

// Filled by field name through fromJson<Ombrindata>. A key that is absent (or null) keeps the
// default below; a key of the wrong type (a string for "Show", a number for "Name", ...) makes
// the whole mapping fail, and the loader then leaves the feed idle as on a network error.
struct Ombrindata {
    bool Show = false;         // show the notification at all
    std::string Name;          // title text for the label
    std::string ImageURL;      // address of the picture to download
    bool ClickAble = false;    // a tap on the notification opens ClickLink
    std::string ClickLink;     // address opened on a tap (only http and https are ever opened)
    bool PakistanDay = false;  // national-day switch: read into the record, acted on by nothing

    static auto jsonFields() {
        using F = JsonField<Ombrindata>;
        return std::array{
            F{"Show", &Ombrindata::Show},           F{"Name", &Ombrindata::Name},
            F{"ImageURL", &Ombrindata::ImageURL},   F{"ClickAble", &Ombrindata::ClickAble},
            F{"ClickLink", &Ombrindata::ClickLink}, F{"PakistanDay", &Ombrindata::PakistanDay}};
    }
};

}  // namespace horde
