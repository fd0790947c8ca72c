// Opening the form file chosen in the form list, as Enter there does; what
// the go-to command needs of the panes' navigation.
#pragma once

namespace mokuji {

class Form_Opener {
public:
    virtual ~Form_Opener() = default;
    // False when it failed (reported).
    virtual bool open_chosen_form() = 0;
};

} // namespace mokuji
