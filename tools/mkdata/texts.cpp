// The text pages (see texts.h). Markup: ^P starts a page, ^E ends the article, ^Cxx sets the
// text colour (0x0F white, 0x0C title light red, 0x0E yellow, 0x0A green), ^Ly,x places the text,
// ^Gy,x,chunk draws a picture with the text flowing beside it. A page holds 15 rows of 10
// pixels between x 16 and 304; text past the 15th row would be lost, so each page stays short.
// Pictures used: 30..35 the episode pictures (48 x 24), 43 and 85 the portraits (96 x 88),
// 91..94 the four weapons (48 x 24), 96 and 97 the gold and silver key (8 x 16), 109 and 131
// faces of the status bar.
#include "mkdata/texts.h"

namespace mkdata {

// Seven pages in one string: the compiler joins the literals, so a line break exists only where \n
// is written, and a literal ending in a space runs on into the next one. Coordinates are y first,
// then x. On the weapons page the pictures stand 30 pixels apart, 24 high, and each label sits 10
// pixels below its picture's top at x 80, clear of the picture's right edge at 64. The last label
// there, at y 146, is already the 14th of the 15 rows, so hardly anything more fits on that page.
std::string HelpArticle() {
  return "^P\n"
         "^G16,256,109\n"
         "^C0C^L16,16\n"
         "BRACKMOOR 3D - JATEKSUGO\n"
         "^C0F\n"
         "Tarnvale varanak folyosoin jarsz. Minden szinten egy kijaratot keresel: a liftet, "
         "amelynek kapcsoloja tovabbvisz. Utkozben orok, tisztek, kutyak es rosszabbak is "
         "varnak rad.\n\n"
         "^C0E Lapozas: nyilak, Page Up es Page Down. Kilepes: Esc.\n"
         "^P\n"
         "^C0C^L16,16\n"
         "MOZGAS\n"
         "^C0F\n"
         "A fel es le nyil elore es hatra visz, a jobb es bal nyil fordit. "
         "A Shift lenyomva futsz, az Alt lenyomva oldalazol. "
         "A szokoz nyitja az ajtot es kapcsolja a liftet; "
         "a Ctrl lo a kezedben levo fegyverrel.\n\n"
         "Az egeret es a botkormanyt a beallitasok kozott kapcsolhatod be, "
         "a billentyuket ugyanott rendezheted at.\n\n"
         "^C0E Esc: a menu, ahol a jatekot menteni es betolteni is tudod.\n"
         "^P\n"
         "^C0C^L16,16\n"
         "FEGYVEREK\n"
         "^G26,16,91\n"
         "^G56,16,92\n"
         "^G86,16,93\n"
         "^G116,16,94\n"
         "^C0F^L36,80\n"
         "Kes: kozelrol, loszer nelkul.\n"
         "^L66,80\n"
         "Pisztoly: ezzel indulsz.\n"
         "^L96,80\n"
         "Gepfegyver: gyorsabban lo.\n"
         "^L126,80\n"
         "Gepagyu: a leggyorsabb.\n"
         "^C0E^L146,16\n"
         "Valtas az 1-4 gombbal.\n"
         "^P\n"
         "^C0C^L16,16\n"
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
         "^C0C^L16,16\n"
         "ALLAPOTSOR ES PONTOK\n"
         "^G16,256,131\n"
         "^C0F^L36,16\n"
         "Alul az allapotsoron latod a szint szamat, a pontjaidat, az eleteidet, az arcodat, "
         "az egeszsegedet, a loszert, a kulcsaidat es a kezedben levo fegyvert.\n\n"
         "Az etel es az elsosegely gyogyit, a loszert az elesett ellenfelek mellett is "
         "megtalalod. Minden 40000 pont uj eletet hoz.\n\n"
         "A szint vegen megtudod, hany ellenfelet, titkot es kincset talaltal. A par idonel "
         "gyorsabb befejezes es a szaz szazalek bonuszt er.\n"
         "^P\n"
         "^C0C^L16,16\n"
         "TITKOK ES LIFTEK\n"
         "^C0F\n"
         "Nehany sima fal enged, ha megnyomod: mogotte kincs, lovedek, neha egy egesz elet. "
         "A szint vegen latod, hany titkot talaltal.\n\n"
         "A lift kapcsolojat a fulkeben nyomd meg. Van szint, ahol egy masik, rejtett "
         "lift a titkos szintre visz.\n\n"
         "^C0E Kincs, titok es ellenfel: mind szamit a pontjaidba.\n"
         "^P\n"
         "^C0C^L16,16\n"
         "ELLENFELEK\n"
         "^G16,208,43\n"
         "^C0F^L36,16\n"
         "Az orok lassuak, a tisztek gyorsak, a kutyak harapnak. "
         "Az SS gepfegyverrel jon, a mutans szo nelkul lo. "
         "Nehanyan mozdulatlanul lesben allnak, masok korbejarnak.\n\n"
         "Minden epizod kilencedik szintjen a fonok var.\n"
         "^E\n";
}

// Builds the same three-page layout for each episode and takes only the words from the two tables.
// The table strings hold plain text and line breaks but no ^ codes, so placement, colours and
// pictures can be changed for all six episodes in the code below. A longer story must still fit
// its page: the first page loses its top three rows to the title and picture, and the second has a
// narrower column.
std::string EndArticle(int episode) {
  static const char *const kTitles[6] = {
      "AZ ELSO EPIZOD VEGE",   "A MASODIK EPIZOD VEGE", "A HARMADIK EPIZOD VEGE",
      "A NEGYEDIK EPIZOD VEGE", "AZ OTODIK EPIZOD VEGE", "A HATODIK EPIZOD VEGE"};
  // Three pages an episode: the fall of its boss, what the hero finds after it, the way on.
  static const char *const kStory[6][3] = {
      {"A bortonor utolso kialtasa elhal a kofolyosokon. Kezedben a kulcs, amelyet elejtett: ez "
       "nyitotta a kijarat raccsat.\n\nKirohansz a kapun. Mogotted a cellak ajtaja tarva-nyitva "
       "all, a foglyok elott szabad az ut.",
       "Odakint hajnalodik. A kodos tornyok folott varjak koronganak, a falakon mar meggyujtottak "
       "a vesztuzeket.\n\nEgy haldoklo or szavai jarnak a fejedben: a var melyen, a lenti "
       "laboratoriumokban valaki uj katonakat keszit, es azok mar nem emberek.",
       "A menekules meg varhat. Ha most elmesz, a laboratorium szornyei egyszer az egesz volgyet "
       "elarasztjak.\n\nVisszafordulsz, es a csatornak fele veszed az utad.\n\n"
       "Folytatas a masodik epizodban."},
      {"A laboratorium orvosa a sajat fecskendoi kozott esik ossze. Az uvegek szetrobbannak, a "
       "zold lo vegigfolyik a kovon.\n\nA jegyzeteit a tuzbe dobod: tobb mutans nem szuletik "
       "ezekben a termekben.",
       "A folyosokon csend van, csak a gepek zugnak meg. Egy asztalon terkepet talalsz, rajta "
       "piros korok: a parancsnok erodjei a hegyek kozott.\n\nA parancsnok hadserege tovabb "
       "menetel, es a kazamatak melyen mar var rad a pancelos ur.",
       "Megtoltod minden fegyveredet, es elindulsz lefele, a kazamatak fele.\n\n"
       "Folytatas a harmadik epizodban."},
      {"A pancelos ur ketszer allt eleb: eloszor az arnyeka, amely tuzet okadott, aztan o maga, "
       "vasba oltozve. Most a pancelja darabokban hever, es o sem kel fel tobbe.",
       "A nagyterem zaszlai lassan elegnek. Tarnvale nepe a falak alatt gyulekezik, es eloszor "
       "merik hangosan kimondani a nevedet.\n\nDe a hir gyorsan terjed: a var ura meg el, es a "
       "hatorszagban uj sereget gyujt.",
       "Pihenj, amig lehet. A tarnvalei harc csak most kezdodik igazan.\n\n"
       "Folytatas a negyedik epizodban."},
      {"A mernok rakettai elhallgattak. A muhely langokban all, a tervrajzok hamuva lettek, es "
       "a gyarto gepek soha tobbe nem indulnak el.",
       "A romok kozott megtalalod a szallitolevelet: a legujabb fegyvereket egy eszaki erodbe "
       "vittek, ahol a kapitanyno orzi oket.\n\nHa azok a fegyverek csatara kelnek, Tarnvale "
       "elveszett.",
       "Az eszaki szel havat hoz. Felhuzod a csizmadat, es nekivagsz a hegyi utnak.\n\n"
       "Folytatas az otodik epizodban."},
      {"A kapitanyno elesett, es vele az erod is. Kezedben az arany kulcs, amelyet elejtett: "
       "ez nyitotta a kijaratot.\n\nAz erod falai leomlanak mogotted, a zaszlok lent vannak.",
       "A helyorseg szetszeledt a havas erdokben. Egy elfogott futar levelet viszed magaddal: az "
       "utolso parancsnok, a var ura, a hegy gyomraban var.",
       "Egyetlen ut vezet oda: a regi banyak alagutja. Lampat gyujtasz, es leereszkedsz a "
       "sotetbe.\n\nFolytatas a hatodik epizodban."},
      {"A hegy gyomraban vege a harcnak. A var ura, aki evekig ult Tarnvale nyakan, elesett, es "
       "vele hullott porba az egesz birodalma.",
       "Kifele jovet a banyak melyerol mar hallod a harangokat. A volgyben zold a fu, az emberek "
       "kijonnek a hazakbol, es a tereken tuzet raknak.\n\nTarnvale szabad.",
       "Koszonjuk, hogy vegigjatszottad a Brackmoor 3D-t!\n\nProbald ki a nehezebb fokozatot "
       "is, es keresd meg az osszes titkot."}};
  // Folds any number into 0..5, so the table lookups stay in range. The second step is needed
  // because % keeps the sign of a negative left side: -1 % 6 is -1, plus 6 is 5, and 5 % 6 is 5.
  // An episode of 6 wraps to 0.
  const int e = ((episode % 6) + 6) % 6;
  std::string t;
  // Page 1: the title and the episode's picture on the right.
  t += "^P\n";
  // The episode pictures are numbered in a row, so e = 2 gives "^G16,240,32". At 48 x 24 the
  // picture covers x 240 to 288 and y 16 to 40.
  t += "^G16,240," + std::to_string(30 + e) + "\n";
  t += "^C0C^L16,16\n";
  // The std::string is needed: two plain character pointers cannot be joined with +.
  t += std::string(kTitles[e]) + "\n";
  // Sets white again, or the story would go on in the title's red. Row y 46 is the first one
  // wholly below the picture, which ends at y 40, so the story gets the full width of the page.
  t += "^C0F^L46,16\n";
  t += std::string(kStory[e][0]) + "\n";
  // Page 2: the victory portrait on the left, the text beside it.
  t += "^P\n";
  t += "^G16,16,85\n";
  // The portrait is 96 wide and starts at x 16, so it ends at 112; text from x 120 leaves a gap of
  // 8 pixels and a column 184 wide up to the right edge at 304.
  t += "^C0F^L16,120\n";
  t += std::string(kStory[e][1]) + "\n";
  // Page 3: the player's portrait on the right.
  t += "^P\n";
  // Here the portrait goes to the right: 208 + 96 is 304, exactly the edge of the text area, so a
  // wider picture would need a smaller x. The text starts at the left on the same row and flows
  // beside it.
  t += "^G16,208,43\n";
  t += "^C0F^L16,16\n";
  // The second line break leaves an empty row between the story and the yellow prompt. Both rows
  // count towards the page's 15.
  t += std::string(kStory[e][2]) + "\n\n";
  t += "^C0E Nyomj meg egy gombot.\n";
  // The end mark may come only once, after the last page, since it closes the whole article; a
  // page added later has to go before it.
  t += "^E\n";
  return t;
}

}  // namespace mkdata
