#include "forms/win32/Win32Fonts.h"
#include "forms/win32/Win32Text.h"

#include <windows.h>

namespace {

const std::string StoredFace = "MS Sans Serif";
const std::wstring CarriedFace = L"Form Sans";  // form_face.py names it
bool Registered = false;
bool Tried = false;

} // namespace

void RegisterFormFonts()
{
  if (Tried)
    return;
  Tried = true;
  const HMODULE Program = GetModuleHandleW(nullptr);
  const HRSRC Found = FindResourceW(Program, L"FORMFACE", MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!Found)
    return;
  const HGLOBAL Loaded = LoadResource(Program, Found);
  void* Data = Loaded ? LockResource(Loaded) : nullptr;
  const DWORD Size = SizeofResource(Program, Found);
  if (!Data || Size == 0)
    return;
  DWORD Faces = 0;
  // The face stays registered for the process's life; the system copies the
  // data, so the resource's memory may stay read-only.
  Registered = AddFontMemResourceEx(Data, Size, nullptr, &Faces) != nullptr && Faces > 0;
}

std::wstring FormFace(const std::string& Stored)
{
  if (Registered && Stored == StoredFace)
    return CarriedFace;
  return WideText(Stored);
}
