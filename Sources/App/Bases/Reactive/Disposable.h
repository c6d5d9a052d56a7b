#pragma once

#include <QMetaObject>
#include <functional>
#include <vector>

// A handle on one subscription. Disposing it ends the subscription; a handle
// that is dropped without being disposed leaves the subscription running, so
// every binding is meant to end up in a DisposeBag.
class Disposable
{
public:
    Disposable() = default;
    explicit Disposable(std::function<void()> dispose);
    Disposable(Disposable &&other) noexcept;
    Disposable &operator=(Disposable &&other) noexcept;
    Disposable(const Disposable &) = delete;
    Disposable &operator=(const Disposable &) = delete;
    ~Disposable() = default;

    void dispose();
    [[nodiscard]] bool isDisposed() const { return !m_dispose; }

    // Hands the subscription to a bag, which ends it when the bag goes.
    void disposed(class DisposeBag &bag);

private:
    std::function<void()> m_dispose;
};

// Ends every subscription added to it when it is destroyed (or disposed).
// Owners hold a bag as a member so their bindings end with them.
class DisposeBag
{
public:
    DisposeBag() = default;
    DisposeBag(const DisposeBag &) = delete;
    DisposeBag &operator=(const DisposeBag &) = delete;
    ~DisposeBag();

    void add(Disposable disposable);
    void add(const QMetaObject::Connection &connection);
    void dispose();
    [[nodiscard]] int count() const { return int(m_items.size()); }

private:
    std::vector<Disposable> m_items;
};
