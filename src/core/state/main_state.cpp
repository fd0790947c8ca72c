/*
 * Reaches the colour fields by slot number, through a table of member pointers that both forms of
 * color_slot share.
 */
#include "core/state/main_state.h"

#include <array>

namespace mokuji {

namespace {
constexpr std::array<QString Main_State::*, 13> slot_fields = {
    &Main_State::c1, &Main_State::c2, &Main_State::c3, &Main_State::c4, &Main_State::c5,
    &Main_State::c6, &Main_State::c7, &Main_State::c8, &Main_State::c9, &Main_State::c10,
    &Main_State::c11, &Main_State::c12, &Main_State::c13,
};
} // namespace

QString &Main_State::color_slot(int k)
{
    // Slot 1 is index 0; at() throws std::out_of_range for k outside 1 to 13.
    return this->*slot_fields.at(std::size_t(k - 1));
}

const QString &Main_State::color_slot(int k) const
{
    return this->*slot_fields.at(std::size_t(k - 1));
}

} // namespace mokuji
