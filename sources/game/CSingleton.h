#pragma once
// Single instances of the game services. CSingleton creates its instance on the
// first GetInstance(); CSingletonFast leaves creation to the owner, which
// registers the instance. Destroying an instance clears the pointer.
// The services are never deleted while the application runs.

template <class T>
class CSingleton
{
public:
    static T* GetInstance()
    {
        if (!s_instance)
            s_instance = new T();
        return s_instance;
    }
    // The instance, or null when none was created yet.
    static T* PeekInstance() { return s_instance; }

protected:
    CSingleton() {}
    virtual ~CSingleton() { s_instance = nullptr; }

private:
    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

    static T* s_instance;
};

template <class T>
T* CSingleton<T>::s_instance = nullptr;

template <class T>
class CSingletonFast
{
public:
    // Null until the owner has created the instance.
    static T* GetInstance() { return s_instance; }

protected:
    CSingletonFast() {}
    virtual ~CSingletonFast() { s_instance = nullptr; }
    // Called by the owner once the instance is made.
    static void SetInstance(T* instance) { s_instance = instance; }

private:
    CSingletonFast(const CSingletonFast&) = delete;
    CSingletonFast& operator=(const CSingletonFast&) = delete;

    static T* s_instance;
};

template <class T>
T* CSingletonFast<T>::s_instance = nullptr;
