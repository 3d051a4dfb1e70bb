// The text pages (see texts.h). Markup: ^P starts a page, ^E ends the article, ^Cxx sets the
// text colour (0x0F white, 0x4F title red, 0x0E yellow, 0x0A green), ^Ly,x places the text,
// ^Gy,x,chunk draws a picture with the text flowing beside it. A page holds 15 rows of 10
// pixels between x 16 and 304; text past the 15th row would be lost, so each page stays short.
// Pictures used: 30..35 the episode pictures (48 x 24), 43 and 85 the portraits (96 x 88),
// 91..94 the four weapons (48 x 24), 96 and 97 the gold and silver key (8 x 16), 109 a face.
#include "mkdata/texts.h"

namespace mkdata {

std::string HelpArticle() {
  return "^P\n"
         "^G16,256,109\n"
         "^C4F^L16,16\n"
         "BRACKMOOR 3D - JATEKSUGO\n"
         "^C0F\n"
         "Tarnvale varanak folyosoin jarsz. Minden szinten egy kijaratot keresel: a liftet, "
         "amelynek kapcsoloja tovabbvisz. Utkozben orok, tisztek, kutyak es rosszabbak is "
         "varnak rad.\n\n"
         "^C0E Lapozas: nyilak, Page Up es Page Down. Kilepes: Esc.\n"
         "^P\n"
         "^C4F^L16,16\n"
         "MOZGAS\n"
         "^C0F\n"
         "A fel es le nyil elore es hatra visz, a jobb es bal nyil fordit. "
         "A Shift lenyomva futsz, az Alt lenyomva oldalazol. "
         "A szokoz nyitja az ajtot es kapcsolja a liftet; "
         "a Ctrl lo a kezedben levo fegyverrel.\n\n"
         "Az egeret es a botkormanyt a beallitasok kozott kapcsolhatod be, "
         "a billentyuket ugyanott rendezheted at.\n"
         "^P\n"
         "^C4F^L16,16\n"
         "FEGYVEREK\n"
         "^G36,16,91\n"
         "^G62,16,92\n"
         "^G88,16,93\n"
         "^G114,16,94\n"
         "^C0F^L36,80\n"
         "Kes: kozelrol, loszer nelkul.\n"
         "^L66,80\n"
         "Pisztoly: ezzel indulsz.\n"
         "^L86,80\n"
         "Gepfegyver: gyorsabban lo.\n"
         "^L116,80\n"
         "Gepagyu: a leggyorsabb.\n"
         "^C0E^L146,16\n"
         "Valtas az 1-4 gombbal.\n"
         "^P\n"
         "^C4F^L16,16\n"
         "KULCSOK ES AJTOK\n"
         "^G36,16,96\n"
         "^G66,16,97\n"
         "^C0F^L36,40\n"
         "Az arany kulcs az arany zarat nyitja.\n"
         "^L66,40\n"
         "Az ezust kulcs az ezust zarat nyitja.\n"
         "^L96,16\n"
         "A zart ajto elott mindig ott a kulcsa valahol: nezz be minden mellekterembe. "
         "A kulcsokat a jobb also sarokban latod.\n"
         "^P\n"
         "^C4F^L16,16\n"
         "TITKOK ES LIFTEK\n"
         "^C0F\n"
         "Nehany sima fal enged, ha megnyomod: mogotte kincs, lovedek, neha egy egesz elet. "
         "A szint vegen latod, hany titkot talaltal.\n\n"
         "A lift kapcsolojat a fulkeben nyomd meg. Van szint, ahol egy masik, rejtett "
         "lift a titkos szintre visz.\n\n"
         "^C0E Kincs, titok es ellenfel: mind szamit a pontjaidba.\n"
         "^P\n"
         "^C4F^L16,16\n"
         "ELLENFELEK\n"
         "^G16,208,43\n"
         "^C0F^L36,16\n"
         "Az orok lassuak, a tisztek gyorsak, a kutyak harapnak. "
         "Az SS gepfegyverrel jon, a mutans szo nelkul lo. "
         "Nehanyan mozdulatlanul lesben allnak, masok korbejarnak.\n\n"
         "Minden epizod kilencedik szintjen a fonok var.\n"
         "^E\n";
}

std::string EndArticle(int episode) {
  static const char *const kTitles[6] = {
      "AZ ELSO EPIZOD VEGE",   "A MASODIK EPIZOD VEGE", "A HARMADIK EPIZOD VEGE",
      "A NEGYEDIK EPIZOD VEGE", "AZ OTODIK EPIZOD VEGE", "A HATODIK EPIZOD VEGE"};
  static const char *const kStory[6][2] = {
      {"A bortonor elesett, a cellak ajtaja nyitva all. Kifele menet a kapuban meg egyszer "
       "visszanezel a kodos tornyokra.",
       "De a rabok azt suttogjak, hogy a var melyen valaki mar uj sereget toboroz. "
       "A kovetkezo utad a lenti laboratoriumokba vezet."},
      {"A laboratorium orvosa nem keszit tobb szornyet. Az uvegek osszetorve, a jegyzetek a "
       "tuzben.",
       "A falak mogott azonban mar hallod a csizmak dobogasat: a parancsnok hadserege "
       "tovabb menetel."},
      {"A nagyterem csendes. A pancelos ur es az aruja sem all tobbe az utadba.",
       "Tarnvale nepe fellelegzik, de a hir gyorsan terjed: a tarnvalei harc csak most "
       "kezdodik igazan. Pihenj, amig lehet."},
      {"A pusztito fegyverek terve a tiede. A mernok eltunt, a muhely kialudt.",
       "A papirok egy eszaki erodre mutatnak, ahol a kovetkezo csapas keszul."},
      {"Az erod falai leomlottak. A kapitanyno elesett, a zaszlok lent vannak.",
       "Egy elfogott futar levelet viszel magaddal: az utolso parancsnok a hegy gyomraban var."},
      {"A hegy gyomraban vege a harcnak. A var ura legyozve, Tarnvale szabad.",
       "Hazafele a volgy mar zold, a harangok szolnak. Koszonjuk, hogy vegigjatszottad a "
       "Brackmoor 3D-t!"}};
  const int e = ((episode % 6) + 6) % 6;
  std::string t;
  t += "^P\n";
  t += "^G16,240," + std::to_string(30 + e) + "\n";
  t += "^C4F^L16,16\n";
  t += std::string(kTitles[e]) + "\n";
  t += "^C0F^L46,16\n";
  t += std::string(kStory[e][0]) + "\n";
  t += "^P\n";
  t += "^G16,16,85\n";
  t += "^C0F^L26,120\n";
  t += std::string(kStory[e][1]) + "\n\n";
  t += "^C0E Nyomj meg egy gombot.\n";
  t += "^E\n";
  return t;
}

}  // namespace mkdata
