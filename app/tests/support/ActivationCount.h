#pragma once

// Counts a form's activations, for the tests of the activation rules on every
// backend.

#include "ui/Form.h"

namespace tamseltest {

// Counts the activations of a form from now on.
class ActivationCount {
public:
    explicit ActivationCount(ui::Form& form)
        : m_form(form)
        , m_id(form.activated().add([this](ui::Form&) { ++m_count; }))
    {
    }
    ~ActivationCount() { m_form.activated().remove(m_id); }
    ActivationCount(const ActivationCount&) = delete;
    ActivationCount& operator=(const ActivationCount&) = delete;

    int count() const { return m_count; }

private:
    ui::Form& m_form;
    int m_id;
    int m_count = 0;
};

} // namespace tamseltest
