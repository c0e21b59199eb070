#pragma once

#include "platform/base/Error.h"
#include "platform/ui/Control.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace qv::ui {

// Numbered controls of one kind. Element 0 is created with the array; further elements are
// loaded on demand as hidden copies of element 0 in its state at that moment (size, scale,
// colours, font, container, caption) and live as long as the array. The pointer and key
// handlers of the array receive every element's events with the element's index.
template <typename T> class ControlArray {
public:
    // Element 0, in `container`.
    explicit ControlArray(Canvas& container) { adopt(0, std::make_unique<T>(container)); }
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // Element `index`; a missing one is error 340.
    T& operator()(int index) const {
        auto it = m_elements.find(index);
        if (it == m_elements.end())
            throw Error(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
        return *it->second;
    }
    bool exists(int index) const { return m_elements.contains(index); }
    // The highest index in use.
    int upperBound() const { return m_elements.rbegin()->first; }
    int count() const { return static_cast<int>(m_elements.size()); }

    // Creates element `index` from element 0; an index in use is error 360, a negative one 5.
    T& load(int index) {
        if (index < 0)
            throw InvalidArgumentError();
        if (exists(index))
            throw Error(360, "Object already loaded");
        return adopt(index, m_elements.at(0)->createCopy());
    }

    std::function<void(const MouseEvent&)> onMouseDown;
    std::function<void(const MouseEvent&)> onMouseUp;
    std::function<void(const MouseEvent&)> onMouseMove;
    std::function<void(const MouseEvent&)> onClick;
    std::function<void(const KeyEvent&)> onKeyDown;
    std::function<void(const KeyEvent&)> onKeyUp;

private:
    T& adopt(int index, std::unique_ptr<T> element) {
        T& c = *element;
        c.setIndex(index);
        c.onMouseDown = [this](const MouseEvent& e) { forward(onMouseDown, e); };
        c.onMouseUp = [this](const MouseEvent& e) { forward(onMouseUp, e); };
        c.onMouseMove = [this](const MouseEvent& e) { forward(onMouseMove, e); };
        c.onClick = [this](const MouseEvent& e) { forward(onClick, e); };
        c.onKeyDown = [this](const KeyEvent& e) { forward(onKeyDown, e); };
        c.onKeyUp = [this](const KeyEvent& e) { forward(onKeyUp, e); };
        m_elements.emplace(index, std::move(element));
        return c;
    }
    template <typename Event>
    static void forward(const std::function<void(const Event&)>& handler, const Event& e) {
        if (handler)
            handler(e);
    }

    std::map<int, std::unique_ptr<T>> m_elements;
};

} // namespace qv::ui
