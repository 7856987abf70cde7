/*
 * Switches and updates the states of one owner; the states are only pointed to, so whoever made
 * them must keep them alive.
 */
#pragma once

template <class T>
class State {
public:
    virtual void enter(T*) {}
    virtual void update(T*) {}
    virtual void exit(T*) {}
    virtual ~State() = default;
};

template <class T>
class StateMachine {
public:
    explicit StateMachine(T* owner_) : owner(owner_) {}

    void ChangeState(State<T>* newState) {
        previous = current;
        if (current) current->exit(owner);
        current = newState;
        if (newState) newState->enter(owner);
    }

    void Update() {
        if (global) global->update(owner);
        /* Read after the global update, so a state change made there already counts in this call. */
        if (current) current->update(owner);
    }

    T* owner;
    State<T>* current = nullptr;
    State<T>* previous = nullptr;
    State<T>* global = nullptr;
};
