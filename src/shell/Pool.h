// Object pools for short-lived effects (flying hammers, particles). Pooled items are components;
// an item is in use while its object is active, and deactivating it hands it back.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

template <typename T>
class Pool {
  public:
    virtual ~Pool() = default;
    virtual T* GetObject() = 0;
    virtual void CreateObjects(int amount) = 0;
    virtual std::vector<T*> GetActiveObjects() const = 0;
    virtual std::vector<T*> GetInactiveObjects() const = 0;
    virtual std::vector<T*> GetAllObjects() const = 0;
    virtual bool AllObjectDeActive() const = 0;
};

template <typename T>
class DynamicPool : public Pool<T> {
  public:
    // Makes one new pooled item under `parent` (null: at the scene root). Stands in for copying a
    // template object.
    using Factory = std::function<T*(engine::Object* parent)>;
    using Callback = std::function<void(T*)>;

    DynamicPool(Factory templateObject, engine::Vec3 hidePosition, int appendNumbers = 1, int capacity = 0,
                Callback onEveryObjectCreated = nullptr)
        : onEveryObjectCreated(std::move(onEveryObjectCreated)),
          hidePosition(hidePosition),
          templateObject(std::move(templateObject)),
          appendNumbers(appendNumbers < 1 ? 1 : appendNumbers) {
        list.reserve(static_cast<std::size_t>(capacity > 0 ? capacity : 0));
    }
    DynamicPool(Factory templateObject, engine::Vec3 hidePosition, engine::Object* parent,
                int appendNumbers = 1, int capacity = 0, Callback onEveryObjectCreated = nullptr)
        : DynamicPool(std::move(templateObject), hidePosition, appendNumbers, capacity,
                      std::move(onEveryObjectCreated)) {
        this->parent = parent;
    }
    // A pool over objects that already exist (no template: it cannot grow).
    DynamicPool(std::vector<T*> existing, engine::Object* parent, int appendNumbers = 1, int capacity = 0)
        : list(std::move(existing)), appendNumbers(appendNumbers < 1 ? 1 : appendNumbers), parent(parent) {
        if (capacity > 0 && list.capacity() < static_cast<std::size_t>(capacity))
            list.reserve(static_cast<std::size_t>(capacity));
    }

    void CreateObjects(int amount) override {
        if (!templateObject) return;
        for (int i = 0; i < amount; ++i) {
            T* item = templateObject(parent);
            if (!item) continue;
            engine::Object& o = item->object();
            if (parent)
                o.SetLocalPosition(hidePosition);
            else
                o.SetPosition(hidePosition);
            o.SetActive(false);
            list.push_back(item);
            if (onEveryObjectCreated) onEveryObjectCreated(item);
        }
    }

    // The next free item. When the next one is still in use the pool grows by appendNumbers and
    // hands out the first new item.
    T* GetObject() override {
        if (list.empty() || (index < list.size() && IsActive(list[index]))) {
            std::size_t before = list.size();
            index = before;
            CreateObjects(appendNumbers);
            if (list.size() == before) {  // cannot grow
                index = 0;
                return nullptr;
            }
        }
        if (index >= list.size()) index = 0;
        T* item = list[index];
        ++index;
        if (index >= list.size()) index = 0;
        return item;
    }

    void RemoveObject(T* obj) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == obj) {
                std::size_t pos = static_cast<std::size_t>(it - list.begin());
                list.erase(it);
                if (index > pos) --index;
                if (index >= list.size()) index = 0;
                return;
            }
    }

    std::vector<T*> GetActiveObjects() const override {
        std::vector<T*> out;
        for (T* t : list)
            if (t->object().activeInHierarchy()) out.push_back(t);
        return out;
    }
    std::vector<T*> GetInactiveObjects() const override {
        std::vector<T*> out;
        for (T* t : list)
            if (!t->object().activeInHierarchy()) out.push_back(t);
        return out;
    }
    std::vector<T*> GetAllObjects() const override { return list; }
    bool AllObjectDeActive() const override {
        for (T* t : list)
            if (t->object().activeSelf()) return false;
        return true;
    }

    Callback onEveryObjectCreated;
    std::vector<T*> list;
    engine::Vec3 hidePosition{};
    Factory templateObject;
    std::size_t index = 0;
    int appendNumbers = 1;
    engine::Object* parent = nullptr;

  private:
    static bool IsActive(T* t) { return t->object().activeSelf(); }
};
