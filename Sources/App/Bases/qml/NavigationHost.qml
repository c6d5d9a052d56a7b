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

    function settle() {
        if (!stack.busy)
            navigation.transitionFinished()
    }

    onBusyChanged: settle()

    Connections {
        target: stack.navigation
        function onPushItem(item, animated) {
            stack.fit(item)
            stack.push(item, {}, animated ? StackView.PushTransition : StackView.Immediate)
            stack.settle()
        }
        function onReplaceItems(items, animated) {
            items.forEach(stack.fit)
            stack.replace(null, items, animated ? StackView.ReplaceTransition : StackView.Immediate)
            stack.settle()
        }
        function onPopItem(animated) {
            stack.pop(animated ? StackView.PopTransition : StackView.Immediate)
            stack.settle()
        }
    }
}
