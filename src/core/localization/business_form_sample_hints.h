// The sample hints the business forms show in their empty fields. The copy table
// holds the Hindi form of each that has words in it, so a form must take its hints
// from here rather than write its own.
#pragma once

#include <QStringView>

namespace zk {

struct BusinessFormSampleHints {
  static constexpr QStringView email = u"yourname@example.com";
  static constexpr QStringView address = u"12, MG Road, Indore, Madhya Pradesh 452001";
  static constexpr QStringView city = u"Indore";
  static constexpr QStringView pincode = u"452001";
  static constexpr QStringView upiId = u"e.g. yourname@okaxis";
};

}  // namespace zk
