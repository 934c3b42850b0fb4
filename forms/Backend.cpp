/*
 * Defaults for a backend that runs long work in place and has no modal windows or input handling
 * of its own: errors go to the standard error stream, posted tasks run on the spot, and a control
 * class without a factory is refused with an exception.
 */
#include "forms/Backend.h"
#include "text/Errors.h"

#include <iostream>
#include <thread>

void TBackend::ShowErrorBox(const std::string& Title, const std::string& Text, TForm*, std::function<void()> Closed)
{
  std::cerr << Title << ": " << Text << '\n';
  if (Closed)
    Closed();
}

bool TBackend::ModalElsewhere(TObject*) const { return false; }
bool TBackend::HoldsCloseDuringCommand() const { return false; }

namespace {
[[noreturn]] void NoPeer(const char* Class) { throw Exception(std::string("this window backend has no ") + Class); }
} // namespace

std::unique_ptr<TLabelPeer> TBackend::CreatePeer(TLabel&, TFormPeer&) { NoPeer("TLabel"); }
std::unique_ptr<TEditPeer> TBackend::CreatePeer(TEdit&, TFormPeer&) { NoPeer("TEdit"); }
std::unique_ptr<TMemoPeer> TBackend::CreatePeer(TMemo&, TFormPeer&) { NoPeer("TMemo"); }
std::unique_ptr<TButtonPeer> TBackend::CreatePeer(TButton&, TFormPeer&) { NoPeer("TButton"); }

bool TBackend::CanPumpEvents() const { return false; }

// Without Until only Done ends this wait, as the default WakeEvents does nothing.
TPumpResult TBackend::PumpEvents(const std::atomic<bool>& Done,
                                 std::optional<std::chrono::steady_clock::time_point> Until)
{
  // Nothing to pump: just wait, a little at a time.
  while (!Done && (!Until || std::chrono::steady_clock::now() < *Until))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return TPumpResult::Returned;
}

void TBackend::WakeEvents() {}
void TBackend::HoldInput(bool) {}
void TBackend::ShowBusy(bool) {}
void TBackend::Post(std::function<void()> Task) { Task(); }
