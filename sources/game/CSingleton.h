#pragma once
// Single instances of the game services. CSingleton creates its instance on the
// first GetInstance(); CSingletonFast leaves creation to the owner, which
// registers the instance. Destroying the registered instance clears the pointer;
// another object of the same class (a test's own) leaves it alone.
// The services are never deleted while the application runs.

template <class T>
class CSingleton
{
public:
    static T* GetInstance()
    {
        if (!s_instance) {
            s_instance = new T();
            s_base = s_instance;
        }
        return s_instance;
    }
    // The instance, or null when none was created yet.
    static T* PeekInstance() { return s_instance; }

protected:
    CSingleton() {}
    virtual ~CSingleton()
    {
        if (s_base == this) {
            s_instance = nullptr;
            s_base = nullptr;
        }
    }

private:
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    static T* s_instance;
    // The instance's own base part, taken while it was whole, to know it again
    // while it is destroyed.
    static CSingleton* s_base;
};

template <class T>
T* CSingleton<T>::s_instance = nullptr;
template <class T>
CSingleton<T>* CSingleton<T>::s_base = nullptr;

template <class T>
class CSingletonFast
{
public:
    // Null until the owner has created the instance.
    static T* GetInstance() { return s_instance; }

protected:
    CSingletonFast() {}
    virtual ~CSingletonFast()
    {
        if (s_base == this) {
            s_instance = nullptr;
            s_base = nullptr;
        }
    }
    // Called by the owner once the instance is whole.
    static void SetInstance(T* instance)
    {
        s_instance = instance;
        s_base = instance;
    }

private:
    CSingletonFast(const CSingletonFast&) = delete;
    CSingletonFast& operator=(const CSingletonFast&) = delete;

    static T* s_instance;
    static CSingletonFast* s_base;
};

template <class T>
T* CSingletonFast<T>::s_instance = nullptr;
template <class T>
CSingletonFast<T>* CSingletonFast<T>::s_base = nullptr;
