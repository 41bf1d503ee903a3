// The result page the browser tab shows once the redirect has been answered.
#include "features/auth/data/services/windows_google_oauth_service.h"

namespace zk {

namespace {

// One row of the page's per-status table. Each pointer refers to a string literal, so copies are
// cheap, nothing is freed and the text outlives every returned value. The readers decode the
// fields with fromLatin1, so a character outside Latin-1 put in a row would come out garbled.
struct StatusLook {
  const char* cssClass;
  const char* label;
  const char* link;
  // Flat colour for the glow rings and confetti; the next two fields are the start and end of the
  // icon's gradient.
  const char* accent;
  const char* from;
  const char* to;
};

// Picks the row for a status. The switch has no default label, so compilers that check enum
// switches can warn when a new status has no case.
StatusLook lookFor(WindowsGoogleOAuthCallbackStatus status) {
  switch (status) {
    case WindowsGoogleOAuthCallbackStatus::success:
      return {"success", "Secure sign-in complete", "zorvikavro://auth/success", "#4ade80", "#22c55e", "#15803d"};
    case WindowsGoogleOAuthCallbackStatus::cancelled:
      return {"cancelled", "Sign-in was cancelled", "zorvikavro://auth/cancelled", "#fbbf24", "#f59e0b", "#b45309"};
    case WindowsGoogleOAuthCallbackStatus::failure:
      // Leaves the switch instead of returning, so a value outside the three cases also gets the
      // failure row and the function returns on every path.
      break;
  }
  return {"failure", "Sign-in needs attention", "zorvikavro://auth/failure", "#f87171", "#ef4444", "#b91c1c"};
}

// The part of the style sheet that is the same for every status. It gives .icon, .glow and
// .confetti their shape and position but no background; the builder appends those colours after
// it. The .sr-only class keeps text out of sight while screen readers can still read it.
const char* kStyle = R"CSS(
*{box-sizing:border-box;margin:0;padding:0}
body{font-family:"Plus Jakarta Sans",-apple-system,"Segoe UI",Roboto,"Helvetica Neue",Arial,sans-serif;min-height:100vh;display:flex;align-items:center;justify-content:center;padding:24px;color:#0f172a;background:linear-gradient(135deg,#eef2ff 0%,#f8fafc 50%,#ecfeff 100%);position:relative;overflow:hidden}
.circle{position:absolute;border-radius:50%;opacity:.35;z-index:0}
.circle.one{width:320px;height:320px;background:#c7d2fe;top:-80px;left:-80px}
.circle.two{width:260px;height:260px;background:#a5f3fc;bottom:-70px;right:-60px}
.dots{position:absolute;width:140px;height:140px;background-image:radial-gradient(#94a3b8 1.5px,transparent 1.5px);background-size:16px 16px;opacity:.35;z-index:0}
.dots.left{bottom:40px;left:40px}.dots.right{top:40px;right:40px}
.card{position:relative;z-index:1;background:#fff;border-radius:24px;box-shadow:0 20px 60px rgba(15,23,42,.12);max-width:500px;width:100%;padding:36px 32px;text-align:center}
.brand{display:flex;align-items:center;justify-content:center;gap:10px;margin-bottom:28px}
.brand img{width:40px;height:40px;border-radius:10px}
.brand-name{font-size:22px;font-weight:800;letter-spacing:-.02em}
.brand-name .a{color:#4f46e5}.brand-name .b{color:#0891b2}
.status{position:relative;width:120px;height:120px;margin:0 auto 24px;display:flex;align-items:center;justify-content:center}
.glow{position:absolute;inset:0;border-radius:50%;opacity:.25}
.glow.outer{inset:-14px;opacity:.12}
.icon{position:relative;width:84px;height:84px;border-radius:50%;display:flex;align-items:center;justify-content:center;box-shadow:0 10px 24px rgba(15,23,42,.18)}
.confetti{position:absolute;width:10px;height:4px;border-radius:2px}
.confetti.c1{top:4px;left:14px;transform:rotate(-35deg)}.confetti.c2{top:6px;right:12px;transform:rotate(35deg)}
.confetti.c3{bottom:8px;left:8px;transform:rotate(30deg)}.confetti.c4{bottom:6px;right:10px;transform:rotate(-30deg)}
h1{font-size:24px;font-weight:800;margin-bottom:10px}
p.description{font-size:15px;line-height:1.6;color:#475569;margin-bottom:22px}
.countdown{display:inline-flex;gap:6px;align-items:center;padding:8px 16px;border-radius:999px;background:#f0fdf4;color:#166534;font-size:14px;font-weight:600;margin-bottom:20px}
.divider{display:flex;align-items:center;gap:12px;color:#94a3b8;font-size:13px;margin:4px 0 20px}
.divider::before,.divider::after{content:"";flex:1;height:1px;background:#e2e8f0}
.button{display:inline-block;text-decoration:none;color:#fff;background:linear-gradient(135deg,#4f46e5,#0891b2);padding:14px 28px;border-radius:14px;font-weight:700;font-size:15px}
.security{display:flex;gap:10px;align-items:flex-start;text-align:left;margin-top:26px;padding:14px;border-radius:14px;background:#f8fafc;color:#64748b;font-size:13px;line-height:1.5}
.sr-only{position:absolute;width:1px;height:1px;padding:0;margin:-1px;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;border:0}
)CSS";

// Drawn in the brand row when the caller has no logo to embed. Like the other icons it is
// aria-hidden, because nearby text carries the meaning.
const char* kBagIcon =
    R"SVG(<svg width="40" height="40" viewBox="0 0 40 40" aria-hidden="true"><rect x="6" y="12" width="28" height="24" rx="5" fill="#4f46e5"/><path d="M14 12v-2a6 6 0 0 1 12 0v2" stroke="#4f46e5" stroke-width="2.5" fill="none"/><polyline points="11,29 17,23 21,26 29,18" stroke="#fff" stroke-width="2.5" fill="none" stroke-linecap="round" stroke-linejoin="round"/></svg>)SVG";

const char* kCheck =
    R"SVG(<svg width="40" height="40" viewBox="0 0 24 24" aria-hidden="true"><polyline points="5,12.5 10,17.5 19,7" stroke="#fff" stroke-width="3" fill="none" stroke-linecap="round" stroke-linejoin="round"/></svg>)SVG";
const char* kCross =
    R"SVG(<svg width="36" height="36" viewBox="0 0 24 24" aria-hidden="true"><path d="M6 6l12 12M18 6L6 18" stroke="#fff" stroke-width="3" stroke-linecap="round"/></svg>)SVG";
const char* kShield =
    R"SVG(<svg width="20" height="20" viewBox="0 0 24 24" aria-hidden="true"><path d="M12 2l8 3v6c0 5-3.5 9.5-8 11-4.5-1.5-8-6-8-11V5z" fill="#64748b"/></svg>)SVG";

}  // namespace

QString callbackStatusClass(WindowsGoogleOAuthCallbackStatus status) {
  return QString::fromLatin1(lookFor(status).cssClass);
}
QString callbackStatusLabel(WindowsGoogleOAuthCallbackStatus status) {
  return QString::fromLatin1(lookFor(status).label);
}
// The same link serves the button and the automatic return. Its custom scheme makes the browser
// hand it to the program registered for that scheme, and the last path segment tells the outcome.
QString callbackStatusLink(WindowsGoogleOAuthCallbackStatus status) {
  return QString::fromLatin1(lookFor(status).link);
}

// Builds the whole page as one string, with styles, script and icons inline, so these need no
// further request to a listener that may already have stopped. Title and message are taken as
// plain text, and markup in them shows up literally. The result must be sent as UTF-8, as its meta
// tag declares.
QString buildWindowsGoogleOAuthCallbackHtml(const QString& message, WindowsGoogleOAuthCallbackStatus status,
                                            const QString& title, const QString& logoDataUri) {
  const StatusLook look = lookFor(status);
  // Escaped once here and used in both the title tag and the heading: "A & B" becomes "A &amp; B".
  // Label and link come from the constant table and go in as they are.
  const QString safeTitle = title.toHtmlEscaped();
  const QString safeMessage = message.toHtmlEscaped();
  const QString label = QString::fromLatin1(look.label);
  const QString link = QString::fromLatin1(look.link);
  const bool success = status == WindowsGoogleOAuthCallbackStatus::success;

  QString html;
  html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n");
  html += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n");
  html += QStringLiteral("<title>%1</title>\n<style>").arg(safeTitle);
  // Appended on its own, not passed through arg(), so the percent signs in the CSS are never
  // examined as placeholders.
  html += QString::fromLatin1(kStyle);
  // Follows kStyle to fill in the missing backgrounds. For success the icon runs from #22c55e to
  // #15803d, and %3 puts #4ade80 into both the glow and the confetti.
  html += QStringLiteral(".icon{background:linear-gradient(135deg,%1,%2)}.glow{background:%3}.confetti{background:%3}")
              .arg(QString::fromLatin1(look.from), QString::fromLatin1(look.to), QString::fromLatin1(look.accent));
  html += QStringLiteral("</style>\n</head>\n<body class=\"%1\">\n").arg(QString::fromLatin1(look.cssClass));
  html += QStringLiteral(
      "<div class=\"circle one\"></div><div class=\"circle two\"></div>"
      "<div class=\"dots left\"></div><div class=\"dots right\"></div>\n<main class=\"card\">\n<div class=\"brand\">");
  if (!logoDataUri.isEmpty()) {
    html += QStringLiteral("<img src=\"%1\" alt=\"ZorviKavro Logo\">").arg(logoDataUri.toHtmlEscaped());
  } else {
    html += QString::fromLatin1(kBagIcon);
  }
  html += QStringLiteral(
      "<span class=\"brand-name\" aria-hidden=\"true\"><span class=\"a\">Zorvi</span><span class=\"b\">Kavro</span></span>"
      "<span class=\"sr-only\">ZorviKavro</span></div>\n");
  html += QStringLiteral(
              "<div class=\"status\"><div class=\"glow outer\"></div><div class=\"glow\"></div>"
              "<span class=\"confetti c1\"></span><span class=\"confetti c2\"></span>"
              "<span class=\"confetti c3\"></span><span class=\"confetti c4\"></span>"
              "<div class=\"icon\" role=\"img\" aria-label=\"%1\">%2</div></div>\n")
              .arg(label, QString::fromLatin1(success ? kCheck : kCross));
  html += QStringLiteral("<span class=\"sr-only\">%1</span>\n").arg(label);
  html += QStringLiteral("<span class=\"sr-only\">ZorviKavro will open automatically so you can continue.</span>\n");
  // Both texts go into one arg() call, which replaces the markers in a single pass. With chained
  // calls, a title containing "%2" would have the message inserted into it.
  html += QStringLiteral("<h1>%1</h1>\n<p class=\"description\">%2</p>\n").arg(safeTitle, safeMessage);
  // Only success returns by itself; after a cancellation or failure the page stays until the user
  // follows the button, leaving time to read the message.
  if (success) {
    // The ticking text is aria-hidden inside the live region, so screen readers get the fixed
    // sentence instead of a new number each second. The 5 appears here twice and again as n in the
    // script; change all three together.
    html += QStringLiteral(
        "<div class=\"countdown\" aria-live=\"polite\"><span id=\"countdown-text\" aria-hidden=\"true\">"
        "Returning to ZorviKavro in <span id=\"countdown\">5</span> seconds...</span>"
        "<span class=\"sr-only\">Returning to ZorviKavro in 5 seconds</span></div>\n");
    // The first tick comes after one second and shows 4, then 3, 2 and 1. The fifth brings n to 0,
    // stops the timer so the link opens once, and replaces the sentence. The link sits in a
    // single-quoted script string, so a table link must not contain an apostrophe.
    html += QStringLiteral(
                "<script>(function(){var n=5;var el=document.getElementById('countdown');"
                "var text=document.getElementById('countdown-text');"
                "var t=setInterval(function(){n-=1;if(n<=0){clearInterval(t);text.textContent='Opening ZorviKavro\u2026';"
                "window.location.href='%1';return;}el.textContent=String(n);},1000);})();</script>\n")
                .arg(link);
  }
  html += QStringLiteral("<div class=\"divider\">or</div>\n");
  // Shown for every status, and the way back when scripts are off or the browser holds back the
  // automatic opening.
  html += QStringLiteral(
              "<a class=\"button\" href=\"%1\"><span aria-hidden=\"true\">Open ZorviKavro Now</span>"
              "<span class=\"sr-only\">Open ZorviKavro now</span></a>\n")
              .arg(link);
  // This statement holds only while the title and message passed in carry no credentials, since
  // both are written into the page.
  html += QStringLiteral(
              "<div class=\"security\">%1<span>This page does not contain or store your password, authentication "
              "tokens, or personal credentials.</span><span class=\"sr-only\">This window does not contain your "
              "password or tokens.</span></div>\n</main>\n</body>\n</html>\n")
              .arg(QString::fromLatin1(kShield));
  return html;
}

}  // namespace zk
