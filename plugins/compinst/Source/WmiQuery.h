#pragma once
// One management-instrumentation query: connect to a namespace, select all
// objects of a class, read a property of them. Every failure records error
// 11 and "An error occurred initializing the COM environment.".
#include "plugins/compinst/Source/WideText.h"

#include "platform/Machine.h"

#include <vector>

class WmiQuery {
public:
    static constexpr int kError = 11;

    // Joins the thread to the multithreaded model and sets the process's
    // security; a thread of the other model fails here (error 11).
    WmiQuery();
    // Releases what the query holds and leaves the threading model.
    virtual ~WmiQuery();

    // 1 on success, else 0.
    int Connect(const win::WCHAR* wmiNamespace);
    int ExecQuery(const win::WCHAR* className);
    // The property of the last object found copied into `output` (256
    // characters); 0 without a query or when an object lacks it.
    int GetPropertyValue(const win::WCHAR* property, win::WCHAR* output, std::size_t capacity);

    int GetError() const { return error_; }
    const win::WCHAR* GetErrorText() const { return errorText_; }
    win::WCHAR* ModelBuffer() { return model_; }

private:
    int Fail();
    void Release();

    CompInst::WideString namespace_;
    bool queried_ = false;
    std::vector<win::WmiObject> objects_;
    bool comJoined_ = false;
    int error_ = 0;
    win::WCHAR errorText_[256] = {};
    win::WCHAR model_[256] = {};
};

// 1 when the computer's model ("Model" of Win32_ComputerSystem) equals
// `model`, ignoring letter case and trailing blanks; 0 otherwise and on any
// failure of the query.
int QueryComputerModel(const win::WCHAR* model);
