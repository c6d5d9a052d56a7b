import QtQuick
import QtQuick.Controls

// Draws the navigation stack. The C++ NavigationController owns the screens and
// their views; this host only shows them and reports when a transition is over.
StackView {
    id: stack
    required property QtObject navigation
    objectName: "navigationHost"

    Component.onCompleted: navigation.attachHost(stack)

    // Screens always fill the stack, also when the window is resized.
    function fit(item) {
        item.width = Qt.binding(function() { return stack.width })
        item.height = Qt.binding(function() { return stack.height })
    }

    // The keyboard goes with the screen in front: a pushed screen takes it
    // (its own first control, where it names one), and a pop gives it back
    // to the control that was focused on the screen beneath.
    property var returnFocus: []
    function focusScreen(item) {
        if (!item)
            return
        item.forceActiveFocus(Qt.OtherFocusReason)
        // A screen that names no control of its own starts at its first one.
        if (item.Window.activeFocusItem === item) {
            const first = item.nextItemInFocusChain(true)
            if (first && first !== item)
                first.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    function settle() {
        if (!stack.busy)
            navigation.transitionFinished()
    }

    onBusyChanged: settle()

    Connections {
        target: stack.navigation
        function onPushItem(item, animated) {
            stack.fit(item)
            stack.returnFocus.push(stack.Window.activeFocusItem)
            stack.push(item, {}, animated ? StackView.PushTransition : StackView.Immediate)
            stack.focusScreen(item)
            stack.settle()
        }
        function onReplaceItems(items, animated) {
            items.forEach(stack.fit)
            stack.replace(null, items, animated ? StackView.ReplaceTransition : StackView.Immediate)
            stack.returnFocus = items.slice(0, -1).map(() => null)
            stack.focusScreen(stack.currentItem)
            stack.settle()
        }
        function onPopItem(animated) {
            stack.pop(animated ? StackView.PopTransition : StackView.Immediate)
            const back = stack.returnFocus.pop()
            if (back && back.visible)
                back.forceActiveFocus(Qt.OtherFocusReason)
            else
                stack.focusScreen(stack.currentItem)
            stack.settle()
        }
    }
}
