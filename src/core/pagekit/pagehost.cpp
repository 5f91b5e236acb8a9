#include "core/pagekit/pagehost.h"

#include "core/app/documentstate.h"
#include "core/config/globals.h"

namespace {

class ProgramHost final : public CPageHost {
public:
    bool WriteBackHeld() const override { return g_bNoWriteBack != 0; }
    void MarkModified() override { SetDocumentModified(true); }
};

} // namespace

CPageHost& ProgramPageHost()
{
    // Never destroyed: the pages still mark the work modified as it is kept from exit().
    static auto* host = new ProgramHost;
    return *host;
}
