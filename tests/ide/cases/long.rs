//! Bodies longer and deeper than the macro once refused (600 terms, 300 `else if`
//! branches, 300 chained calls, 150 nested blocks), as the analysis sees them through
//! the macro. Generated; the same shapes far longer are compiled by tests/long_bodies.rs.
use corvane::corvane;

#[corvane]
pub trait Long {
    async fn terms(&self) -> u32;
    async fn branches(&self, x: u32) -> u32;
    async fn calls(&self) -> u32;
    async fn blocks(&self) -> u32;
}

pub struct L(pub u32);

#[corvane]
impl Long for L {
    async fn terms(&self) -> u32 {
        let first = /*?type=u32*/self.0;
        first + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 1 +
        1 + 1 + 1 + 1
    }
    async fn branches(&self, x: u32) -> u32 {
        if x == 0 { self.0 } else if x == 1 { 1 } else if x == 2 { 2 } else if x == 3 { 3 } else if
        x == 4 { 4 } else if x == 5 { 5 } else if x == 6 { 6 } else if x == 7 { 7 } else if x == 8
        { 8 } else if x == 9 { 9 } else if x == 10 { 10 } else if x == 11 { 11 } else if x == 12 {
        12 } else if x == 13 { 13 } else if x == 14 { 14 } else if x == 15 { 15 } else if x == 16 {
        16 } else if x == 17 { 17 } else if x == 18 { 18 } else if x == 19 { 19 } else if x == 20 {
        20 } else if x == 21 { 21 } else if x == 22 { 22 } else if x == 23 { 23 } else if x == 24 {
        24 } else if x == 25 { 25 } else if x == 26 { 26 } else if x == 27 { 27 } else if x == 28 {
        28 } else if x == 29 { 29 } else if x == 30 { 30 } else if x == 31 { 31 } else if x == 32 {
        32 } else if x == 33 { 33 } else if x == 34 { 34 } else if x == 35 { 35 } else if x == 36 {
        36 } else if x == 37 { 37 } else if x == 38 { 38 } else if x == 39 { 39 } else if x == 40 {
        40 } else if x == 41 { 41 } else if x == 42 { 42 } else if x == 43 { 43 } else if x == 44 {
        44 } else if x == 45 { 45 } else if x == 46 { 46 } else if x == 47 { 47 } else if x == 48 {
        48 } else if x == 49 { 49 } else if x == 50 { 50 } else if x == 51 { 51 } else if x == 52 {
        52 } else if x == 53 { 53 } else if x == 54 { 54 } else if x == 55 { 55 } else if x == 56 {
        56 } else if x == 57 { 57 } else if x == 58 { 58 } else if x == 59 { 59 } else if x == 60 {
        60 } else if x == 61 { 61 } else if x == 62 { 62 } else if x == 63 { 63 } else if x == 64 {
        64 } else if x == 65 { 65 } else if x == 66 { 66 } else if x == 67 { 67 } else if x == 68 {
        68 } else if x == 69 { 69 } else if x == 70 { 70 } else if x == 71 { 71 } else if x == 72 {
        72 } else if x == 73 { 73 } else if x == 74 { 74 } else if x == 75 { 75 } else if x == 76 {
        76 } else if x == 77 { 77 } else if x == 78 { 78 } else if x == 79 { 79 } else if x == 80 {
        80 } else if x == 81 { 81 } else if x == 82 { 82 } else if x == 83 { 83 } else if x == 84 {
        84 } else if x == 85 { 85 } else if x == 86 { 86 } else if x == 87 { 87 } else if x == 88 {
        88 } else if x == 89 { 89 } else if x == 90 { 90 } else if x == 91 { 91 } else if x == 92 {
        92 } else if x == 93 { 93 } else if x == 94 { 94 } else if x == 95 { 95 } else if x == 96 {
        96 } else if x == 97 { 97 } else if x == 98 { 98 } else if x == 99 { 99 } else if x == 100
        { 100 } else if x == 101 { 101 } else if x == 102 { 102 } else if x == 103 { 103 } else if
        x == 104 { 104 } else if x == 105 { 105 } else if x == 106 { 106 } else if x == 107 { 107 }
        else if x == 108 { 108 } else if x == 109 { 109 } else if x == 110 { 110 } else if x == 111
        { 111 } else if x == 112 { 112 } else if x == 113 { 113 } else if x == 114 { 114 } else if
        x == 115 { 115 } else if x == 116 { 116 } else if x == 117 { 117 } else if x == 118 { 118 }
        else if x == 119 { 119 } else if x == 120 { 120 } else if x == 121 { 121 } else if x == 122
        { 122 } else if x == 123 { 123 } else if x == 124 { 124 } else if x == 125 { 125 } else if
        x == 126 { 126 } else if x == 127 { 127 } else if x == 128 { 128 } else if x == 129 { 129 }
        else if x == 130 { 130 } else if x == 131 { 131 } else if x == 132 { 132 } else if x == 133
        { 133 } else if x == 134 { 134 } else if x == 135 { 135 } else if x == 136 { 136 } else if
        x == 137 { 137 } else if x == 138 { 138 } else if x == 139 { 139 } else if x == 140 { 140 }
        else if x == 141 { 141 } else if x == 142 { 142 } else if x == 143 { 143 } else if x == 144
        { 144 } else if x == 145 { 145 } else if x == 146 { 146 } else if x == 147 { 147 } else if
        x == 148 { 148 } else if x == 149 { 149 } else if x == 150 { 150 } else if x == 151 { 151 }
        else if x == 152 { 152 } else if x == 153 { 153 } else if x == 154 { 154 } else if x == 155
        { 155 } else if x == 156 { 156 } else if x == 157 { 157 } else if x == 158 { 158 } else if
        x == 159 { 159 } else if x == 160 { 160 } else if x == 161 { 161 } else if x == 162 { 162 }
        else if x == 163 { 163 } else if x == 164 { 164 } else if x == 165 { 165 } else if x == 166
        { 166 } else if x == 167 { 167 } else if x == 168 { 168 } else if x == 169 { 169 } else if
        x == 170 { 170 } else if x == 171 { 171 } else if x == 172 { 172 } else if x == 173 { 173 }
        else if x == 174 { 174 } else if x == 175 { 175 } else if x == 176 { 176 } else if x == 177
        { 177 } else if x == 178 { 178 } else if x == 179 { 179 } else if x == 180 { 180 } else if
        x == 181 { 181 } else if x == 182 { 182 } else if x == 183 { 183 } else if x == 184 { 184 }
        else if x == 185 { 185 } else if x == 186 { 186 } else if x == 187 { 187 } else if x == 188
        { 188 } else if x == 189 { 189 } else if x == 190 { 190 } else if x == 191 { 191 } else if
        x == 192 { 192 } else if x == 193 { 193 } else if x == 194 { 194 } else if x == 195 { 195 }
        else if x == 196 { 196 } else if x == 197 { 197 } else if x == 198 { 198 } else if x == 199
        { 199 } else if x == 200 { 200 } else if x == 201 { 201 } else if x == 202 { 202 } else if
        x == 203 { 203 } else if x == 204 { 204 } else if x == 205 { 205 } else if x == 206 { 206 }
        else if x == 207 { 207 } else if x == 208 { 208 } else if x == 209 { 209 } else if x == 210
        { 210 } else if x == 211 { 211 } else if x == 212 { 212 } else if x == 213 { 213 } else if
        x == 214 { 214 } else if x == 215 { 215 } else if x == 216 { 216 } else if x == 217 { 217 }
        else if x == 218 { 218 } else if x == 219 { 219 } else if x == 220 { 220 } else if x == 221
        { 221 } else if x == 222 { 222 } else if x == 223 { 223 } else if x == 224 { 224 } else if
        x == 225 { 225 } else if x == 226 { 226 } else if x == 227 { 227 } else if x == 228 { 228 }
        else if x == 229 { 229 } else if x == 230 { 230 } else if x == 231 { 231 } else if x == 232
        { 232 } else if x == 233 { 233 } else if x == 234 { 234 } else if x == 235 { 235 } else if
        x == 236 { 236 } else if x == 237 { 237 } else if x == 238 { 238 } else if x == 239 { 239 }
        else if x == 240 { 240 } else if x == 241 { 241 } else if x == 242 { 242 } else if x == 243
        { 243 } else if x == 244 { 244 } else if x == 245 { 245 } else if x == 246 { 246 } else if
        x == 247 { 247 } else if x == 248 { 248 } else if x == 249 { 249 } else if x == 250 { 250 }
        else if x == 251 { 251 } else if x == 252 { 252 } else if x == 253 { 253 } else if x == 254
        { 254 } else if x == 255 { 255 } else if x == 256 { 256 } else if x == 257 { 257 } else if
        x == 258 { 258 } else if x == 259 { 259 } else if x == 260 { 260 } else if x == 261 { 261 }
        else if x == 262 { 262 } else if x == 263 { 263 } else if x == 264 { 264 } else if x == 265
        { 265 } else if x == 266 { 266 } else if x == 267 { 267 } else if x == 268 { 268 } else if
        x == 269 { 269 } else if x == 270 { 270 } else if x == 271 { 271 } else if x == 272 { 272 }
        else if x == 273 { 273 } else if x == 274 { 274 } else if x == 275 { 275 } else if x == 276
        { 276 } else if x == 277 { 277 } else if x == 278 { 278 } else if x == 279 { 279 } else if
        x == 280 { 280 } else if x == 281 { 281 } else if x == 282 { 282 } else if x == 283 { 283 }
        else if x == 284 { 284 } else if x == 285 { 285 } else if x == 286 { 286 } else if x == 287
        { 287 } else if x == 288 { 288 } else if x == 289 { 289 } else if x == 290 { 290 } else if
        x == 291 { 291 } else if x == 292 { 292 } else if x == 293 { 293 } else if x == 294 { 294 }
        else if x == 295 { 295 } else if x == 296 { 296 } else if x == 297 { 297 } else if x == 298
        { 298 } else if x == 299 { 299 } else { 0 }
    }
    async fn calls(&self) -> u32 {
        self.0.wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1).wrapping_add(1)
    }
    async fn blocks(&self) -> u32 {
        { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); {
        let _level = (); { let _level = (); { let _level = (); { let _level = (); { let _level =
        (); { let _level = (); { let _level = (); { let _level = (); { let _level = (); { let
        _level = (); self.0 } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } }
        } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } }
        } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } } }
        } } } } } } } } } } } } } } } } } } } } } }
    }
}
