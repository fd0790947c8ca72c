#include "core/settings/settings.h"

#include <array>

namespace mokuji {

namespace {
// Pointers to members, so one table serves every Settings object; slot k sits at index k - 1.
constexpr std::array<QString Settings::*, 13> slot_fields = {
    &Settings::c1,  &Settings::c2,  &Settings::c3,  &Settings::c4, &Settings::c5,
    &Settings::c6,  &Settings::c7,  &Settings::c8,  &Settings::c9, &Settings::c10,
    &Settings::c11, &Settings::c12, &Settings::c13,
};
} // namespace

QString &Settings::color_slot(int k)
{
    // at() throws std::out_of_range for a k outside 1 to 13; 0 wraps to a huge index.
    return this->*slot_fields.at(std::size_t(k - 1));
}

const QString &Settings::color_slot(int k) const
{
    return this->*slot_fields.at(std::size_t(k - 1));
}

} // namespace mokuji
