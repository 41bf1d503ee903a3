// The central and state halves of an intra-state GST amount. Each half
// rounded on its own can add up to a paisa more than the tax charged
// (181.45 would show 90.73 + 90.73), so the state half is what remains.
#pragma once

namespace zk {

struct GstHalves {
  double cgst = 0.0;
  double sgst = 0.0;
  friend bool operator==(const GstHalves&, const GstHalves&) = default;
};

// CGST = the tax halved and rounded to paise; SGST = the tax minus CGST,
// rounded to paise. The two always add up to the tax (rounded).
GstHalves splitGstHalves(double tax);

}  // namespace zk
