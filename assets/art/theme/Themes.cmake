# Backgrounds theme/theme_0 (default) .. theme/theme_18, from one template with a table of colours and
# a decoration of the sky.
set(THEME_DIR ${CMAKE_CURRENT_LIST_DIR})

set(CLOUD [=[<g fill="#FFFFFF" opacity="0.55"><ellipse cx="0" cy="0" rx="110" ry="44"/><ellipse cx="-70" cy="14" rx="70" ry="34"/><ellipse cx="80" cy="12" rx="80" ry="36"/><ellipse cx="10" cy="-28" rx="64" ry="40"/></g>]=])
set(DECOR_clouds [=[
<g transform="translate(320 420)">@CLOUD@</g><g transform="translate(1130 760) scale(0.8)">@CLOUD@</g>
<g transform="translate(480 1120) scale(0.7)">@CLOUD@</g><g transform="translate(220 220) scale(0.5)">@CLOUD@</g>]=])
set(DECOR_stars [=[
<g fill="@ACCENT@" opacity="0.8">
<circle cx="120" cy="140" r="4"/><circle cx="300" cy="260" r="3"/><circle cx="520" cy="120" r="5"/><circle cx="700" cy="330" r="3"/>
<circle cx="860" cy="160" r="4"/><circle cx="1300" cy="120" r="3"/><circle cx="1360" cy="520" r="4"/><circle cx="240" cy="600" r="3"/>
<circle cx="560" cy="720" r="4"/><circle cx="900" cy="620" r="3"/><circle cx="1200" cy="900" r="4"/><circle cx="180" cy="980" r="3"/>
<circle cx="760" cy="1000" r="3"/><circle cx="1040" cy="1180" r="4"/><circle cx="360" cy="1260" r="3"/><circle cx="640" cy="1400" r="3"/>
<circle cx="1280" cy="1320" r="3"/><circle cx="120" cy="1440" r="4"/><circle cx="980" cy="460" r="2.5"/><circle cx="420" cy="880" r="2.5"/></g>
<g fill="@ACCENT@" opacity="0.5"><path d="M 400 420 l 6 18 l 18 6 l -18 6 l -6 18 l -6 -18 l -18 -6 l 18 -6 Z"/>
<path d="M 1180 1560 l 5 15 l 15 5 l -15 5 l -5 15 l -5 -15 l -15 -5 l 15 -5 Z"/><path d="M 820 820 l 5 15 l 15 5 l -15 5 l -5 15 l -5 -15 l -15 -5 l 15 -5 Z"/></g>]=])
set(FLAKE [=[<g stroke="#FFFFFF" stroke-width="4" stroke-linecap="round" opacity="0.8"><path d="M 0 -16 L 0 16 M -14 -8 L 14 8 M -14 8 L 14 -8"/></g>]=])
set(DECOR_snow [=[
<g transform="translate(160 200)">@FLAKE@</g><g transform="translate(420 520) scale(1.3)">@FLAKE@</g><g transform="translate(760 240)">@FLAKE@</g>
<g transform="translate(1240 620) scale(0.8)">@FLAKE@</g><g transform="translate(300 900)">@FLAKE@</g><g transform="translate(980 1040) scale(1.2)">@FLAKE@</g>
<g transform="translate(620 1300) scale(0.9)">@FLAKE@</g><g transform="translate(1300 1250)">@FLAKE@</g><g transform="translate(140 1380) scale(0.8)">@FLAKE@</g>]=])
set(DECOR_bubbles [=[
<g fill="none" stroke="#FFFFFF" stroke-width="5" opacity="0.55">
<circle cx="200" cy="300" r="40"/><circle cx="280" cy="380" r="18"/><circle cx="640" cy="620" r="30"/><circle cx="1250" cy="820" r="44"/>
<circle cx="1180" cy="900" r="16"/><circle cx="380" cy="1100" r="36"/><circle cx="900" cy="1300" r="24"/><circle cx="160" cy="1400" r="20"/></g>]=])
set(PETAL [=[<path d="M 0 0 C 10 -18 30 -18 34 0 C 30 14 10 14 0 0 Z" fill="@ACCENT@" opacity="0.6"/>]=])
set(DECOR_petals [=[
<g transform="translate(180 260) rotate(20)">@PETAL@</g><g transform="translate(560 180) rotate(-30)">@PETAL@</g>
<g transform="translate(820 560) rotate(60)">@PETAL@</g><g transform="translate(1280 700) rotate(-10)">@PETAL@</g>
<g transform="translate(300 820) rotate(100)">@PETAL@</g><g transform="translate(1000 1080) rotate(30)">@PETAL@</g>
<g transform="translate(520 1320) rotate(-60)">@PETAL@</g><g transform="translate(1220 1380) rotate(80)">@PETAL@</g>
<g transform="translate(140 1180) rotate(-20)">@PETAL@</g>]=])
set(HEART [=[<path d="M 0 16 C -24 0 -20 -18 -8 -18 C -3 -18 0 -14 0 -10 C 0 -14 3 -18 8 -18 C 20 -18 24 0 0 16 Z" fill="@ACCENT@" opacity="0.45"/>]=])
set(DECOR_hearts [=[
<g transform="translate(220 300)">@HEART@</g><g transform="translate(640 200) scale(0.7)">@HEART@</g>
<g transform="translate(1260 760) scale(1.2)">@HEART@</g><g transform="translate(380 860) scale(0.9)">@HEART@</g>
<g transform="translate(900 1180)">@HEART@</g><g transform="translate(180 1380) scale(0.8)">@HEART@</g>
<g transform="translate(1180 1360) scale(0.7)">@HEART@</g>]=])

#              sky top  sky low  sun      hill far hill near accent  decor
set(THEME_0  "#BFE6F7 #EAF7F0 #FFF2B3 #A8D8A0 #8CCB86 #FFFFFF clouds")
set(THEME_1  "#FFC9A8 #FFE9C7 #FFE08A #E8A58C #D98E7A #FFFFFF clouds")
set(THEME_2  "#2C3E66 #56628F #F4F1D0 #3A4A70 #2E3C5E #FFF6C8 stars")
set(THEME_3  "#D6E9F5 #F4FAFD #FFFFFF #FFFFFF #E3EEF5 #FFFFFF snow")
set(THEME_4  "#E9F5D8 #FFF3F6 #FFF6C8 #C9E7B0 #B2DB96 #F7A8C8 petals")
set(THEME_5  "#9ED8E8 #D9F2F5 #FFF5C0 #74C0D8 #5AAECB #FFFFFF bubbles")
set(THEME_6  "#DCCFF0 #F6F0FB #FFF0F8 #C4B2E3 #B09ED8 #B98ADF hearts")
set(THEME_7  "#F8DFB8 #FDF1DE #FFD68A #E6B47A #D99E5E #E8773A petals")
set(THEME_8  "#F9E3B5 #FDF3DC #FFE9A0 #EFC98A #E3B470 #FFFFFF clouds")
set(THEME_9  "#CDEBD5 #EEF8EF #FFF7C9 #8CC79A #6FB683 #FFFFFF clouds")
set(THEME_10 "#FFD6E8 #FFF1F7 #FFFFFF #FFB3D1 #FF9CC2 #FF7FAF hearts")
set(THEME_11 "#7A6BA8 #E7A9B5 #FFE3B0 #6A5A94 #574A80 #FFF3D0 stars")
set(THEME_12 "#CFF3E8 #F1FCF8 #FFFDE0 #9EE0C8 #86D6BA #FFFFFF bubbles")
set(THEME_13 "#FFF3B8 #FFFBE6 #FFFFFF #F5E08A #EDD370 #FFFFFF clouds")
set(THEME_14 "#C9D3DE #EEF2F6 #FFFFFF #AAB8C6 #98A8B8 #FFFFFF clouds")
set(THEME_15 "#1E1A3A #47326E #F9E7FF #2E2752 #251F45 #F3D9FF stars")
set(THEME_16 "#FBE1E6 #FFF6F7 #FFFFFF #F4BFCB #EDA9B9 #F28AA6 petals")
set(THEME_17 "#FFDCC2 #FFEEDD #FFFFFF #F6B89A #EFA285 #FFFFFF bubbles")
set(THEME_18 "#1F3B4D #3F7A78 #E8FFF4 #1D3443 #162A36 #C8FFE8 stars")

foreach(i RANGE 0 18)
  string(REPLACE " " ";" row "${THEME_${i}}")
  list(GET row 0 SKY_TOP)
  list(GET row 1 SKY_BOTTOM)
  list(GET row 2 SUN)
  list(GET row 3 HILL_FAR)
  list(GET row 4 HILL_NEAR)
  list(GET row 5 ACCENT)
  list(GET row 6 decor)
  set(DECOR "${DECOR_${decor}}")
  foreach(pass 1 2)
    string(CONFIGURE "${DECOR}" DECOR @ONLY)
  endforeach()
  velloran_art_template(${THEME_DIR}/theme.svg.in theme/theme_${i})
endforeach()
