/*
 * Hands the command-line arguments to the application as platform strings and runs it to its end.
 */
#include "OspMain.h"

#include "RiviDeru11.h"

#include <osp/App.h>
#include <osp/Collection.h>

#include <cstdint>

extern "C" int OspMain(int argc, char** argv)
{
    Osp::Base::Collection::ArrayList* arguments = new Osp::Base::Collection::ArrayList();
    arguments->Construct(10);
    for (int i = 0; i < argc; ++i)
        arguments->Add(*new Osp::Base::String(argv[i]));

    const result r = Osp::App::Application::Execute(RiviDeru11::CreateInstance, arguments, 1);

    // The strings came from new above; true deletes them with the entries.
    arguments->RemoveAll(true);
    delete arguments;
    return static_cast<uint16_t>(r);
}
