// The IP geolocation reply as a record: one JSON object whose keys are the field names.
#pragma once

#include <array>
#include <string>

#include "platform/web/Json.h"

namespace horde {

// Filled by field name through fromJson<Country>; only `country` (the country's English name)
// is used. Absent (or null) keys stay empty. `lat` and `lon` also take a JSON number, kept as
// its text, since geolocation services send coordinates as numbers; every other field must be a
// JSON string, and a field of another type makes the whole mapping fail (the lookup then stays
// idle, as on a network error).
struct Country {
    std::string businessName;
    std::string businessWebsite;
    std::string city;
    std::string continent;
    std::string country;
    std::string countryCode;
    std::string ipName;
    std::string ipType;
    std::string isp;
    std::string lat;
    std::string lon;
    std::string org;
    std::string query;
    std::string region;
    std::string status;

    static auto jsonFields() {
        using F = JsonField<Country>;
        constexpr JsonKind number = JsonKind::TextOrNumber;
        return std::array{F{"businessName", &Country::businessName},
                          F{"businessWebsite", &Country::businessWebsite},
                          F{"city", &Country::city},
                          F{"continent", &Country::continent},
                          F{"country", &Country::country},
                          F{"countryCode", &Country::countryCode},
                          F{"ipName", &Country::ipName},
                          F{"ipType", &Country::ipType},
                          F{"isp", &Country::isp},
                          F{"lat", &Country::lat, number},
                          F{"lon", &Country::lon, number},
                          F{"org", &Country::org},
                          F{"query", &Country::query},
                          F{"region", &Country::region},
                          F{"status", &Country::status}};
    }
};

}  // namespace horde
