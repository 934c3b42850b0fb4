#pragma once
// BitCast<TTo>(Value): the bits of Value read as a TTo of the same size, what
// std::bit_cast gives. Ours because the WebAssembly build's library (libc++
// 13, with emscripten 3.1.6) has no std::bit_cast yet; g++ 12 and clang 14
// both have the builtin that std::bit_cast is made of, usable in constant
// expressions too.

#include <type_traits>

template <class TTo, class TFrom>
constexpr TTo BitCast(const TFrom& Value) noexcept
{
  static_assert(sizeof(TTo) == sizeof(TFrom), "BitCast needs types of the same size");
  static_assert(std::is_trivially_copyable_v<TTo> && std::is_trivially_copyable_v<TFrom>,
                "BitCast needs trivially copyable types");
  return __builtin_bit_cast(TTo, Value);
}
